// Closest-hit ray casts over a Bullet world. Boxes and spheres (alone or in
// compounds) are tested exactly; Bullet's iterative convex cast is off by
// centimetres on large boxes, which a suspension would feel as shaking.
// Everything else (meshes, height fields, other convex shapes) goes to
// Bullet's own ray tests. A ray that starts inside a solid does not hit it.
#pragma once

#include <btBulletCollisionCommon.h>

#include <functional>
#include <vector>

namespace cm {

struct RayResult {
  const btCollisionObject* object = nullptr;
  int child = -1;  // child index in a compound shape, else -1
  float fraction = 1;
  btVector3 normal{0, 1, 0};
};

// `skip` says which collision objects the ray ignores.
bool castRay(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
             const std::function<bool(const btCollisionObject*)>& skip, RayResult& out);

// Rays that lie close together (a car's wheels) with one broadphase query:
// the objects whose bounds meet the box round all of them, then each ray
// against those. out[i] is ray i's nearest hit, its object empty for a miss.
// `found` is the caller's scratch list, kept so that its storage is reused.
void castRays(const btCollisionWorld& world, const btVector3* from, const btVector3* to, int count,
              const std::function<bool(const btCollisionObject*)>& skip, RayResult* out,
              std::vector<const btCollisionObject*>& found);

}  // namespace cm
