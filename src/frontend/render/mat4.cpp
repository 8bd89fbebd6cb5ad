/*
 * Builds poses, views and projections, and multiplies, applies and inverts them. The builders
 * write their numbers column by column, so row r of column c sits at m[c * 4 + r]. A product
 * applies its right-hand matrix first: projection * view takes a world point to clip space, and
 * transformPoint finishes with the divide by w.
 */
#include "frontend/render/mat4.h"

#include <algorithm>
#include <cmath>

namespace cm::frontend {
namespace {

Mat4 fromColumns(const float (&v)[16]) {
  Mat4 r;
  std::copy(v, v + 16, r.m);
  return r;
}

}  // namespace

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
  float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  // Under perspective w is the depth in view space, so a point in the eye's own plane has w 0 and
  // comes back undivided.
  return w != 0 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
}

Mat4 trs(Vec3 p, Quat q, Vec3 s) {
  Vec3 x = q * Vec3::right() * s.x, y = q * Vec3::up() * s.y, z = q * Vec3::forward() * s.z;
  return fromColumns({x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1});
}

void normalMatrix(Quat q, Vec3 s, float out[9]) {
  // (R S)^-T = R S^-1: each rotated axis divided by its scale. A zero scale
  // flattens the shape; its normals then keep the unscaled direction.
  auto inv = [](float v) { return v != 0 ? 1.0f / v : 1.0f; };
  // A scale of 2 along x leaves that column 0.5 long, so transformed normals need normalising
  // again.
  Vec3 x = q * Vec3::right() * inv(s.x), y = q * Vec3::up() * inv(s.y), z = q * Vec3::forward() * inv(s.z);
  const float v[9] = {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
  std::copy(v, v + 9, out);
}

Mat4 viewFrom(Vec3 p, Quat q) {
  // Inverse of a rigid transform: transpose the rotation, rotate the translation back.
  Quat inv = q.inverse();
  Vec3 x = inv * Vec3::right(), y = inv * Vec3::up(), z = inv * Vec3::forward();
  Vec3 t = inv * (-p);
  return fromColumns({x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1});
}

Mat4 perspective(float fovDeg, float aspect, float n, float f) {
  // With n 1 and f 3 the depth terms are 2 and -3: z 1 gives (2 - 3) / 1 = -1, z 3 gives (6 - 3) /
  // 3 = 1. n and f must differ.
  float t = 1.0f / std::tan(fovDeg * kDeg2Rad * 0.5f);
  return fromColumns(
      {t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, (f + n) / (f - n), 1, 0, 0, -2 * f * n / (f - n), 0});
}

Mat4 orthographic(float hx, float hy, float n, float f) {
  return fromColumns({1 / hx, 0, 0, 0, 0, 1 / hy, 0, 0, 0, 0, 2 / (f - n), 0, 0, 0, -(f + n) / (f - n), 1});
}

Mat4 inverse(const Mat4& a) {
  // Gauss-Jordan elimination with partial pivoting on [A | I].
  float w[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      w[r][c] = a.m[c * 4 + r];
      w[r][c + 4] = r == c ? 1.0f : 0.0f;
    }
  for (int c = 0; c < 4; ++c) {
    // Dividing by the largest entry left in the column limits rounding error and gets past a zero
    // on the diagonal.
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(w[r][c]) > std::fabs(w[pivot][c])) pivot = r;
    if (w[pivot][c] == 0) return Mat4{};  // singular: no view to speak of
    std::swap(w[c], w[pivot]);
    const float d = 1 / w[c][c];
    for (float& v : w[c]) v *= d;
    for (int r = 0; r < 4; ++r)
      if (r != c) {
        // Copied first, because the loop below overwrites w[r][c] at k = c.
        const float f = w[r][c];
        for (int k = 0; k < 8; ++k) w[r][k] -= f * w[c][k];
      }
  }
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) r.m[c * 4 + row] = w[row][c + 4];
  return r;
}

}  // namespace cm::frontend
