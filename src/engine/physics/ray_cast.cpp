/*
 * Finds the nearest hit of a segment among Bullet's collision objects. The broadphase proposes
 * candidates, through a ray walk for a single ray or one box query for a group, and testObject
 * then picks an exact test or Bullet's own for each. Results meet in take, which keeps the
 * smallest fraction along the segment, so candidates may arrive in any order.
 */
#include "engine/physics/ray_cast.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cm {

namespace {

// Ray from a to b (local frame) against an axis-aligned box of half extents `half`.
bool rayBox(const btVector3& a, const btVector3& b, const btVector3& half, float& t, btVector3& n) {
  // Clips the segment against three pairs of planes and keeps the latest entry and earliest exit.
  // From x = -3 to x = 1 against a half extent of 1, it enters at (-1 + 3) / 4 = 0.5 and leaves at
  // 1, so t is 0.5 and the normal is -x.
  const btVector3 d = b - a;
  float enter = 0, exit = 1;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of planes: dividing would blow up, so the start only has to lie
    // between them.
    if (std::fabs(d[i]) < 1e-12f) {
      if (a[i] < -half[i] || a[i] > half[i]) return false;
      continue;
    }
    float t0 = (-half[i] - a[i]) / d[i];
    float t1 = (half[i] - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      axis = i;
    }
    exit = std::min(exit, t1);
    if (enter > exit) return false;
  }
  // No plane was crossed after the start, which also covers a start exactly on the surface.
  if (axis < 0) return false;  // starts inside
  t = enter;
  n.setZero();
  n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
  return true;
}

bool raySphere(const btVector3& a, const btVector3& b, float r, float& t, btVector3& n) {
  const btVector3 d = b - a;
  // Puts a + d·t into |p|² = r². From x = -3 to x = 1 with r = 1 the coefficients are 16, -24 and
  // 8, the discriminant is 64 and the smaller root is (24 - 8) / 32 = 0.5, the near side.
  const float qa = d.dot(d), qb = 2 * a.dot(d), qc = a.dot(a) - r * r;
  if (qc <= 0 || qa <= 0) return false;  // starts inside
  const float disc = qb * qb - 4 * qa * qc;
  if (disc < 0) return false;
  t = (-qb - std::sqrt(disc)) / (2 * qa);
  if (t < 0 || t > 1) return false;
  n = (a + d * t).normalized();
  return true;
}

// Exact test for a box or sphere placed at `xf`; false when the shape is of another kind.
bool exactShape(const btCollisionShape* shape, const btTransform& xf, const btVector3& from,
                const btVector3& to, bool& hit, float& t, btVector3& n) {
  // The return value says whether the shape was handled, and hit says whether the ray met it. t
  // and n are meaningful only when both are true.
  const int type = shape->getShapeType();
  if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) return false;
  // The transform is rigid, so a fraction found in the local frame holds in the world as well;
  // only the normal has to be rotated back.
  const btTransform inv = xf.inverse();
  const btVector3 a = inv * from, b = inv * to;
  btVector3 ln;
  if (type == BOX_SHAPE_PROXYTYPE)
    hit = rayBox(a, b, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, ln);
  else
    hit = raySphere(a, b, static_cast<const btSphereShape*>(shape)->getRadius(), t, ln);
  if (hit) n = xf.getBasis() * ln;
  return true;
}

// Keeps the nearest hit; of two at the same distance, the first found.
void take(RayResult& out, const btCollisionObject* o, int child, float t, const btVector3& n) {
  // The check on object lets a first hit at fraction 1, the very end of the segment, through,
  // since an empty result also starts at 1.
  if (t >= out.fraction && out.object) return;
  out.object = o;
  out.child = child;
  out.fraction = t;
  out.normal = n;
}

// The ray from `from` to `to` against one object.
void testObject(const btCollisionObject* o, const btVector3& from, const btVector3& to, RayResult& out) {
  const btCollisionShape* shape = o->getCollisionShape();
  const btTransform& xf = o->getWorldTransform();
  bool hit = false;
  float t;
  btVector3 n;
  if (exactShape(shape, xf, from, to, hit, t, n)) {
    if (hit) take(out, o, -1, t, n);
    return;
  }
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    auto* c = static_cast<const btCompoundShape*>(shape);
    // One child of another kind sends the whole compound to Bullet's test.
    bool allExact = true;
    for (int i = 0; i < c->getNumChildShapes() && allExact; ++i) {
      int ty = c->getChildShape(i)->getShapeType();
      allExact = ty == BOX_SHAPE_PROXYTYPE || ty == SPHERE_SHAPE_PROXYTYPE;
    }
    if (allExact) {
      for (int i = 0; i < c->getNumChildShapes(); ++i)
        if (exactShape(c->getChildShape(i), xf * c->getChildTransform(i), from, to, hit, t, n) && hit)
          take(out, o, i, t, n);
      return;
    }
  }
  struct One : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int child = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      // For a compound of simple shapes Bullet reports the child's index in the triangle field.
      child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
  } one(from, to);
  btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
  btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o), shape, xf, one);
  if (one.hasHit()) {
    // On a plain mesh the same field is a triangle number, so it is dropped unless the shape is a
    // compound.
    int child = shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE ? one.child : -1;
    take(out, o, child, one.m_closestHitFraction, one.m_hitNormalWorld.normalized());
  }
}

struct Cast : btBroadphaseRayCallback {
  Cast(const btVector3& f, const btVector3& t, const std::function<bool(const btCollisionObject*)>& s,
       RayResult& r)
      : from(f), to(t), skip(s), out(r) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      // The tree walk multiplies by these inverses; a large number stands in for 1/0 on an axis
      // the ray does not move along.
      m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // The direction has unit length, so this is the segment's length and the walk stops at its
    // end.
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!skip(o)) testObject(o, from, to, out);
    // True continues the walk, as a later candidate may be nearer.
    return true;
  }

  btVector3 from, to;
  // Held by reference, so the function must outlive the cast.
  const std::function<bool(const btCollisionObject*)>& skip;
  RayResult& out;
};

// The objects whose bounds meet a box, less the skipped ones.
struct Gather : btBroadphaseAabbCallback {
  Gather(const std::function<bool(const btCollisionObject*)>& s, std::vector<const btCollisionObject*>& f)
      : skip(s), found(f) {}
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!skip(o)) found.push_back(o);
    return true;
  }
  const std::function<bool(const btCollisionObject*)>& skip;
  std::vector<const btCollisionObject*>& found;
};

}  // namespace

bool castRay(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
             const std::function<bool(const btCollisionObject*)>& skip, RayResult& out) {
  out = RayResult{};
  Cast cast(from, to, skip, out);
  const_cast<btCollisionWorld&>(world).getBroadphase()->rayTest(from, to, cast);
  return out.object != nullptr;
}

void castRays(const btCollisionWorld& world, const btVector3* from, const btVector3* to, int count,
              const std::function<bool(const btCollisionObject*)>& skip, RayResult* out,
              std::vector<const btCollisionObject*>& found) {
  // Returns before from[0] is read, leaving out untouched.
  if (count <= 0) return;
  // The box encloses both ends of all rays, so an object that any of them can hit has bounds
  // meeting it.
  btVector3 lo = from[0], hi = from[0];
  for (int i = 0; i < count; ++i) {
    lo.setMin(from[i]);
    lo.setMin(to[i]);
    hi.setMax(from[i]);
    hi.setMax(to[i]);
  }
  found.clear();
  Gather gather(skip, found);
  const_cast<btCollisionWorld&>(world).getBroadphase()->aabbTest(lo, hi, gather);
  for (int i = 0; i < count; ++i) {
    out[i] = RayResult{};
    // Each ray tries all gathered objects, so widely spread rays would cost many needless tests.
    for (const btCollisionObject* o : found) testObject(o, from[i], to[i], out[i]);
  }
}

}  // namespace cm
