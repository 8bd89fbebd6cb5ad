// Column-major 4x4 matrices for the renderer: object poses, camera views and
// projections. Our space looks along +z with y up and x right, so clip depth
// grows with +z in view space.
#pragma once

#include "platform/math.h"

namespace cm::frontend {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  Mat4 operator*(const Mat4& o) const;
  Vec3 transformPoint(Vec3 p) const;  // with the perspective divide
};

// Translation, rotation and scale of a pose.
Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);
// The inverse transpose of trs's upper 3x3, for normals under non-uniform scale.
void normalMatrix(Quat rotation, Vec3 scale, float out[9]);
// The inverse of a rigid pose: world to the view of an eye at `position`.
Mat4 viewFrom(Vec3 position, Quat rotation);
Mat4 perspective(float fovDeg, float aspect, float nearClip, float farClip);
// A box [-halfX, halfX] × [-halfY, halfY] × [nearClip, farClip] to clip space.
Mat4 orthographic(float halfX, float halfY, float nearClip, float farClip);
Mat4 inverse(const Mat4& a);

}  // namespace cm::frontend
