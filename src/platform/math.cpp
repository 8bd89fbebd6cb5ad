#include "platform/math.h"

#include <algorithm>
#include <limits>

namespace cm {

Vec3 lerp(Vec3 a, Vec3 b, float t) {
  t = clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Quat Quat::angleAxis(float angleDeg, Vec3 axis) {
  Vec3 n = axis.normalized();
  float half = angleDeg * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
  // Applied about the fixed axes z first, then x, then y: q = qy * qx * qz.
  Quat qx = angleAxis(xDeg, Vec3::right());
  Quat qy = angleAxis(yDeg, Vec3::up());
  Quat qz = angleAxis(zDeg, Vec3::forward());
  return qy * qx * qz;
}

static Quat fromBasis(Vec3 r, Vec3 u, Vec3 f) {
  // Columns r, u, f of the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quat Quat::lookRotation(Vec3 forward, Vec3 upHint) {
  Vec3 f = forward.normalized();
  if (f.sqrLength() == 0) return identity();
  Vec3 r = cross(upHint, f);
  if (r.sqrLength() < 1e-12f) {
    // Up hint parallel to forward: rotate forward onto f from the identity frame.
    return fromToRotation(Vec3::forward(), f);
  }
  r = r.normalized();
  Vec3 u = cross(f, r);
  return fromBasis(r, u, f);
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.normalized(), b = to.normalized();
  float d = dot(a, b);
  if (d > 0.999999f) return identity();
  if (d < -0.999999f) {
    Vec3 axis = cross(Vec3::right(), a);
    if (axis.sqrLength() < 1e-6f) axis = cross(Vec3::up(), a);
    return angleAxis(180.0f, axis);
  }
  Vec3 c = cross(a, b);
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

static float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vec3 Quat::eulerAngles() const {
  // Inverse of q = qy * qx * qz, read from the rotation matrix R = Ry Rx Rz:
  // R12 = -sin x, R02 = cos x sin y, R22 = cos x cos y, R10 = cos x sin z, R11 = cos x cos z.
  // x comes from atan2 of sin x against cos x rather than asin, which stays
  // accurate next to +-90 degrees.
  Quat q = normalized();
  float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  float r02 = 2.0f * (q.x * q.z + q.w * q.y);
  float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  float cosX = std::sqrt(r02 * r02 + r22 * r22);
  float ex = std::atan2(sinX, cosX) * kRad2Deg;
  float ey, ez;
  // Below this cos x the y and z terms are rounding noise: snapping x to +-90
  // then costs less (about 0.03 degrees) than reading y and z from the noise.
  constexpr float kGimbalCos = 5e-4f;
  if (cosX < kGimbalCos) {
    // Gimbal lock: z and y turn about the same axis; put all of it on y.
    ex = std::copysign(90.0f, sinX);
    ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRad2Deg;
    ez = 0;
  } else {
    ey = std::atan2(r02, r22) * kRad2Deg;
    ez = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRad2Deg;
  }
  return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

float angleBetween(const Quat& a, const Quat& b) {
  // From the relative rotation's vector part and w: exact for small angles,
  // where acos of the dot product loses everything below about 0.2 degrees.
  Quat r = a.normalized().inverse() * b.normalized();
  float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.0f * std::atan2(v, std::fabs(r.w)) * kRad2Deg;
}

float clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
int clamp(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
float clamp01(float v) {
  return clamp(v, 0.0f, 1.0f);
}
float lerp(float a, float b, float t) {
  return a + (b - a) * clamp01(t);
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + sign(target - current) * maxDelta;
}

float repeat(float t, float length) {
  return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float deltaAngle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
  float d = deltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  return moveTowards(current, current + d, maxDelta);
}

bool approximately(float a, float b) {
  float bound =
      std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::denorm_min());
  return std::fabs(b - a) < bound;
}

float sign(float v) {
  return v >= 0 ? 1.0f : -1.0f;
}

float Random::range(float lo, float hi) {
  std::uniform_real_distribution<float> d(0.0f, 1.0f);
  return lo + (hi - lo) * d(gen_);
}

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  std::uniform_int_distribution<int> d(lo, hi - 1);
  return d(gen_);
}

}  // namespace cm
