// Vectors, rotations and the scalar helpers the components use.
//
// Space: x right, y up, z forward. Rotations are unit quaternions with the
// standard product; +90 degrees about up carries forward (0,0,1) to right
// (1,0,0), +90 degrees about +x carries up to forward. Euler angles are in
// degrees, applied about the parent's axes in the order z, then x, then y,
// and read back each in [0, 360).
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace cm {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 left() { return {-1, 0, 0}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 down() { return {0, -1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 back() { return {0, 0, -1}; }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
  constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }

  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrLength() const { return x * x + y * y + z * z; }
  // Zero for a vector too short to give a direction. Inline: it runs per
  // vertex when meshes recompute their normals.
  Vec3 normalized() const {
    const float len = length();
    return len > 1e-5f ? *this / len : zero();
  }
};

inline constexpr Vec3 operator*(float s, Vec3 v) {
  return v * s;
}
inline constexpr float dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline constexpr Vec3 scale(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float distance(Vec3 a, Vec3 b) {
  return (a - b).length();
}
// Component-wise clamped lerp.
Vec3 lerp(Vec3 a, Vec3 b, float t);

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat identity() { return {0, 0, 0, 1}; }
  // Rotation of angleDeg degrees about axis (normalised here).
  static Quat angleAxis(float angleDeg, Vec3 axis);
  // Euler angles in degrees, applied z, then x, then y about the fixed axes.
  static Quat euler(float xDeg, float yDeg, float zDeg);
  static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
  // Forward along `forward`, up as close as possible to `upHint`.
  static Quat lookRotation(Vec3 forward, Vec3 upHint = Vec3::up());
  // Shortest rotation carrying direction `from` onto `to`.
  static Quat fromToRotation(Vec3 from, Vec3 to);

  // Euler angles in degrees, each in [0, 360).
  Vec3 eulerAngles() const;
  Quat inverse() const { return {-x, -y, -z, w}; }
  // Inline, as are the products below: the rig and the wheels turn vectors
  // and compose rotations many times a frame.
  Quat normalized() const {
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) return identity();
    return {x / len, y / len, z / len, w / len};
  }

  // q1 * q2 applies q2 in q1's frame.
  constexpr Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  // v' = v + 2w (q × v) + 2 q × (q × v)
  Vec3 operator*(Vec3 v) const {
    const Vec3 q{x, y, z};
    const Vec3 t = cross(q, v) * 2.0f;
    return v + t * w + cross(q, t);
  }
  constexpr bool operator==(const Quat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

inline float dot(const Quat& a, const Quat& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// Angle in degrees between two rotations.
float angleBetween(const Quat& a, const Quat& b);

// Scalar helpers.
float clamp(float v, float lo, float hi);
int clamp(int v, int lo, int hi);
float clamp01(float v);
// a + (b - a) * t with t clamped to [0, 1].
float lerp(float a, float b, float t);
// Moves current towards target by at most maxDelta; takes the target exactly once within reach.
float moveTowards(float current, float target, float maxDelta);
// t wrapped into [0, length).
float repeat(float t, float length);
// target - current wrapped into [0, 360), minus 360 above 180.
float deltaAngle(float current, float target);
float moveTowardsAngle(float current, float target, float maxDelta);
// |b - a| < max(1e-6 * max(|a|, |b|), 8 * smallest positive float).
bool approximately(float a, float b);
float sign(float v);  // 1 for v >= 0, else -1

// Uniform random numbers from a seedable generator; the headless engine seeds it.
class Random {
 public:
  explicit Random(uint32_t seed = 12345) : gen_(seed) {}
  void seed(uint32_t s) { gen_.seed(s); }
  // Uniform in [lo, hi] for floats.
  float range(float lo, float hi);
  // Uniform in [lo, hi) for integers; lo when hi <= lo.
  int range(int lo, int hi);

 private:
  std::mt19937 gen_;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

}  // namespace cm
