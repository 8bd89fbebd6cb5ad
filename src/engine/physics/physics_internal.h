// Shared by the physics world's sources: what a collision object stands for,
// the pair filter, the parts of Bullet's step that the world runs in its own
// order, and small pose helpers.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet_math.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody_impl.h"
#include "platform/node.h"

namespace cm::physics_internal {

// What a collision object stands for, kept in its user index 2.
enum Kind : int { kDynamic = 0, kStatic = 1, kKinematic = 2, kTrigger = 4, kColliderObject = 8 };

inline int kindOf(const btCollisionObject* o) {
  return o->getUserIndex2();
}
inline bool isTrigger(const btCollisionObject* o) {
  return (kindOf(o) & kTrigger) != 0;
}
inline bool isDynamicObject(const btCollisionObject* o) {
  return (kindOf(o) & (kStatic | kKinematic | kTrigger)) == 0;
}

// Pairs that never need a narrow phase: two non-dynamic objects, two triggers,
// a trigger and static ground, and two parts of one jointed assembly.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const bool ta = isTrigger(a), tb = isTrigger(b);
    if (ta && tb) return false;
    if (ta || tb) {
      const btCollisionObject* other = ta ? b : a;
      return (kindOf(other) & kStatic) == 0;
    }
    if (!isDynamicObject(a) && !isDynamicObject(b)) return false;
    return a->getUserIndex() < 0 || a->getUserIndex() != b->getUserIndex();
  }
};

// Exposes the parts of Bullet's step that the world runs in its own order.
class StepWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void detectAndSolve(float h) {
    m_dispatchInfo.m_timeStep = h;
    m_dispatchInfo.m_stepCount = 0;
    performDiscreteCollisionDetection();
    calculateSimulationIslands();
    getSolverInfo().m_timeStep = h;
    solveConstraints(getSolverInfo());
  }
};

inline int depthOf(const Node& n) {
  int d = 0;
  for (const Node* p = n.parent(); p; p = p->parent()) ++d;
  return d;
}

inline btTransform nodeWorld(const Node& n) {
  return toBt(n.position(), n.rotation());
}

inline ColliderImpl* colliderOf(const btCollisionObject* o, int child) {
  if (kindOf(o) & kColliderObject) return static_cast<ColliderImpl*>(o->getUserPointer());
  auto* b = static_cast<RigidbodyImpl*>(o->getUserPointer());
  if (!b || b->colliders.empty()) return nullptr;
  if (child < 0 || child >= static_cast<int>(b->colliders.size())) child = 0;
  return b->colliders[child];
}

}  // namespace cm::physics_internal

namespace cm {

// The Bullet objects of one physics world.
struct BulletParts {
  // Bullet's default pools (4096 contact manifolds and as many collision
  // algorithms) are written through when a world is made, some 4 MB, which
  // dominated a scene's start; a car scene uses a few dozen, and Bullet
  // takes any beyond the pool from the heap.
  static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  btDefaultCollisionConfiguration config{poolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  physics_internal::PairFilter filter;
  physics_internal::StepWorld world{&dispatcher, &broadphase, &solver, &config};
  BulletParts() {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0, 0, 0));  // gravity is integrated by PhysicsWorld
    world.setForceUpdateAllAabbs(false);
  }
};

}  // namespace cm
