/*
 * Moves a scene's bodies, wheels, joints and triggers through Bullet and answers ray queries
 * against them. Registering a component stores a raw pointer and raises dirty_, while removal
 * detaches it from Bullet and from its partners at once, so no list keeps a dangling pointer. A
 * step flushes pending changes, takes node poses in, runs equal internal steps, writes poses back
 * and then calls the trigger hooks. Two things carry over between steps: the synced pose on a
 * body, which reveals a node moved from outside, and overlaps_, which separates a new overlap from
 * a continuing one.
 */
#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "engine/engine.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/colliders.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/ray_cast.h"
#include "engine/physics/rigidbody_impl.h"
#include "engine/physics/wheel_impl.h"
#include "engine/physics/wheel_solver.h"
#include "platform/scene_object.h"

namespace cm {

using namespace physics_internal;

PhysicsWorld::PhysicsWorld() : parts_(std::make_unique<BulletParts>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Components outlive nothing here: the scene releases objects before systems,
  // and each component removes its Bullet objects when it goes.
  auto& w = parts_->world;
  // Constraints hold references to their two bodies, so they leave the world before the bodies do.
  // Clearing each world pointer stops a component from reaching back into a destroyed world.
  for (JointImpl* j : joints_) {
    if (j->constraint) w.removeConstraint(j->constraint.get());
    j->world = nullptr;
  }
  for (RigidbodyImpl* b : bodies_) {
    if (b->body && b->body->isInWorld()) w.removeRigidBody(b->body.get());
    b->world = nullptr;
  }
  for (ColliderImpl* c : colliders_) {
    if (c->ownObject) w.removeCollisionObject(c->ownObject.get());
    c->world = nullptr;
  }
  for (WheelImpl* wh : wheels_) wh->world = nullptr;
}

// The cast is unchecked: the component's world has to be an Engine.
PhysicsWorld& PhysicsWorld::of(Component& c) {
  return static_cast<Engine&>(c.world()).ensureSystem<PhysicsWorld>();
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() {
  return parts_->world;
}

// ---- registration ----

template <class T>
static void addOnce(std::vector<T*>& v, T& item) {
  // Registering twice is harmless, and the vector keeps its registration order.
  if (std::find(v.begin(), v.end(), &item) == v.end()) v.push_back(&item);
}
template <class T>
static void removeFrom(std::vector<T*>& v, T& item) {
  v.erase(std::remove(v.begin(), v.end(), &item), v.end());
}

// Only records the body and asks for a build; its Bullet body enters the world with a later flush.
void PhysicsWorld::add(RigidbodyImpl& b) {
  addOnce(bodies_, b);
  b.world = this;
  dirty_ = true;
}

// Cuts each link to the body while its Bullet body still exists, because the constraint search
// below compares addresses with it. Joints, wheels and colliders stay registered and merely lose
// their connection; dirty_ then has the rest rebuilt.
void PhysicsWorld::remove(RigidbodyImpl& b) {
  if (b.body && b.body->isInWorld()) bullet().removeRigidBody(b.body.get());
  // Joints and wheels may still point at the Bullet body: drop their constraints now.
  for (JointImpl* j : joints_)
    if (j->constraint && (&j->constraint->getRigidBodyA() == b.body.get() ||
                          &j->constraint->getRigidBodyB() == b.body.get())) {
      bullet().removeConstraint(j->constraint.get());
      j->constraint.reset();
    }
  // A spinner without a carrier no longer counts as mounted, so from here on dynamic() can treat
  // it as a free body.
  for (RigidbodyImpl* o : bodies_)
    if (o->mount.carrier == &b) o->mount.carrier = nullptr;
  for (WheelImpl* w : wheels_)
    if (w->owner == &b) w->owner = nullptr;
  wheelGroups_.erase(
      std::remove_if(wheelGroups_.begin(), wheelGroups_.end(), [&](const auto& g) { return g.first == &b; }),
      wheelGroups_.end());
  for (ColliderImpl* c : colliders_)
    if (c->owner == &b) c->owner = nullptr;
  b.colliders.clear();
  removeFrom(bodies_, b);
  removeFrom(writeOrder_, b);
  removeFrom(spinners_, b);
  b.world = nullptr;
  dirty_ = true;
}

void PhysicsWorld::add(ColliderImpl& c) {
  addOnce(colliders_, c);
  c.world = this;
  dirty_ = true;
}

void PhysicsWorld::remove(ColliderImpl& c) {
  if (c.ownObject) bullet().removeCollisionObject(c.ownObject.get());
  c.ownObject.reset();
  if (c.owner) {
    // The owner's compound still holds the shape: rebuild it before the next step.
    auto& list = c.owner->colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
  }
  c.owner = nullptr;
  // overlaps_ holds raw pointers. A stale pair could match a later collider allocated at the same
  // address and swallow its entry event.
  dropTriggerPairs(&c);
  removeFrom(colliders_, c);
  c.world = nullptr;
  dirty_ = true;
}

void PhysicsWorld::add(WheelImpl& w) {
  addOnce(wheels_, w);
  w.world = this;
  dirty_ = true;
}

// Needs no rebuild: taking the wheel out of its group is enough, and a group may be left with an
// empty list.
void PhysicsWorld::remove(WheelImpl& w) {
  removeFrom(wheels_, w);
  for (auto& g : wheelGroups_) removeFrom(g.second, w);
  w.world = nullptr;
  w.owner = nullptr;
}

void PhysicsWorld::add(JointImpl& j) {
  addOnce(joints_, j);
  j.world = this;
  dirty_ = true;
}

void PhysicsWorld::remove(JointImpl& j) {
  if (j.constraint) bullet().removeConstraint(j.constraint.get());
  j.constraint.reset();
  removeFrom(joints_, j);
  j.world = nullptr;
  dirty_ = true;
}

// erase returns the following iterator, so the loop advances by itself only past pairs it keeps.
// The collider may be on either side of a pair.
void PhysicsWorld::dropTriggerPairs(const ColliderImpl* c) {
  for (auto it = overlaps_.begin(); it != overlaps_.end();)
    it = (it->first == c || it->second == c) ? overlaps_.erase(it) : std::next(it);
}

// ---- building ----

// ---- stepping ----

void PhysicsWorld::simulatePhysics(Engine& engine, float dt) {
  // A zero or negative dt leaves the gathered forces in place for the next real step.
  if (dt <= 0) return;
  flush();
  syncFromNodes(dt);
  // Rounds up so that no internal step is noticeably longer than maxInternalStep: 0.05 s at 0.02
  // gives 2.5, hence 3 steps of about 0.0167 s. The small subtraction keeps a ratio that rounding
  // pushed just above a whole number from costing an extra step.
  const int n = std::max(1, static_cast<int>(std::ceil(dt / maxInternalStep - 1e-4f)));
  const float h = dt / static_cast<float>(n);
  for (int i = 0; i < n; ++i) internalStep(h);
  // Forces act through all internal steps of this dt, so they are cleared only after the last one.
  for (RigidbodyImpl* b : bodies_) {
    b->force.setZero();
    b->torque.setZero();
    b->mount.torque = 0;
  }
  syncToNodes();
  deliverTriggerEntries(engine);
}

void PhysicsWorld::syncFromNodes(float dt) {
  for (RigidbodyImpl* b : bodies_) {
    // Mass and the kinematic flag can change without a call to markDirty, so they are compared
    // with the values the body was built with.
    if (b->mass != b->builtMass || b->isKinematic != b->builtKinematic) dirty_ = true;
  }
  flush();
  for (RigidbodyImpl* b : bodies_) {
    Node& n = b->node();
    const Vec3 p = n.position();
    const Quat q = n.rotation();
    const bool moved = !b->synced || p != b->syncedPosition || q != b->syncedRotation;
    if (b->isMounted()) {
      if (moved) {
        // A moved spinner is mounted anew where its node now stands. The relative pose is defined
        // at angle 0, so the angle has to restart with it.
        b->mount.relative = b->mount.carrier->nodePose().inverse() * toBt(p, q);
        b->mount.angle = 0;
      }
    } else if (b->isKinematic) {
      // A kinematic body gets the velocity that explains its node's motion, so contacts feel it
      // moving: 0.1 m within a dt of 0.02 s reads as 5 m/s. An unmoved body, or one synced for the
      // first time, gets zero.
      btVector3 v(0, 0, 0), w(0, 0, 0);
      if (moved && b->synced) {
        btTransformUtil::calculateVelocity(toBt(b->syncedPosition, b->syncedRotation), toBt(p, q), dt, v, w);
      }
      if (moved) b->body->setWorldTransform(toBt(p, q) * b->nodeToBody);
      b->body->setLinearVelocity(v);
      b->body->setAngularVelocity(w);
    } else if (moved) {
      // Moving a dynamic body's node relocates it and keeps its velocity. The world inertia tensor
      // depends on the rotation, so it must be refreshed before torques are applied.
      b->body->setWorldTransform(toBt(p, q) * b->nodeToBody);
      b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
      b->body->updateInertiaTensor();
    }
    b->syncedPosition = p;
    b->syncedRotation = q;
    b->synced = true;
  }
  // Triggers without a body follow their node once per step; those on a body are moved by
  // placeTriggers after each internal step.
  for (ColliderImpl* c : colliders_)
    if (c->ownObject && c->isTrigger && !c->owner)
      c->ownObject->setWorldTransform(nodeWorld(c->node()) * c->localOffset);
}

void PhysicsWorld::internalStep(float h) {
  // Velocities come first so that the wheels and Bullet's solver can counter gravity and forces
  // within the same step. Poses move only once the velocities are solved, and spinners and
  // triggers follow because they read the new poses.
  integrateVelocities(h);
  solveWheels(h);
  parts_->world.getSolverInfo().m_numIterations = solverIterations;
  parts_->world.detectAndSolve(h);
  integratePoses(h);
  carrySpinners(h);
  placeTriggers();
}

void PhysicsWorld::integrateVelocities(float h) {
  const btVector3 g = toBt(gravity);
  for (RigidbodyImpl* b : bodies_) {
    if (!b->dynamic()) continue;
    btRigidBody& rb = *b->body;
    btVector3 v = rb.getLinearVelocity();
    if (b->useGravity) v += g * h;
    v += b->force * (rb.getInvMass() * h);
    // Implicit drag: drag 2 with h 0.02 scales by 1/1.04, about 0.96. The factor stays above zero
    // however large the drag, so drag cannot reverse the motion.
    v *= 1.0f / (1.0f + std::max(b->drag, 0.0f) * h);
    btVector3 w = rb.getAngularVelocity() + rb.getInvInertiaTensorWorld() * b->torque * h;
    w *= 1.0f / (1.0f + std::max(b->angularDrag, 0.0f) * h);
    rb.setLinearVelocity(v);
    rb.setAngularVelocity(w);
  }
}

void PhysicsWorld::integratePoses(float h) {
  for (RigidbodyImpl* b : bodies_) {
    if (!b->dynamic()) continue;
    btRigidBody& rb = *b->body;
    btVector3 w = rb.getAngularVelocity();
    const float maxW = std::max(b->maxAngularVelocity, 0.0f);
    const float len = w.length();
    if (len > maxW) {
      w *= maxW / len;
      rb.setAngularVelocity(w);
    }
    btTransform t = rb.getWorldTransform();
    t.setOrigin(t.getOrigin() + rb.getLinearVelocity() * h);
    // Tested after the clamp, so a maximum of 0 skips the division by a zero length. The turn is
    // multiplied from the left because w is in world axes.
    const float angle = w.length() * h;
    if (angle > 0) {
      btQuaternion dq(w / w.length(), angle);
      btQuaternion q = dq * t.getRotation();
      q.normalize();
      t.setRotation(q);
    }
    rb.setCenterOfMassTransform(t);
  }
}

void PhysicsWorld::carrySpinners(float h) {
  // Carriers come before the spinners they carry, so a chain reads poses and velocities already
  // updated in this step.
  for (RigidbodyImpl* s : spinners_) {
    auto& m = s->mount;
    const btVector3 carrierW = m.carrier->body->getAngularVelocity();
    // The turn about the axis leaves the axis where it is.
    const btVector3 axisWorld = (m.carrier->nodePose().getBasis() * m.relative.getBasis()) * m.axis;
    m.spin += m.torque / m.axisInertia * h;
    m.spin *= 1.0f / (1.0f + std::max(s->angularDrag, 0.0f) * h);
    // Hold the whole angular velocity, carrier's included, to the maximum:
    // |carrierW + spin·axis| <= max bounds spin to [-c - r, -c + r].
    const float maxW = std::max(s->maxAngularVelocity, 0.0f);
    const float c = carrierW.dot(axisWorld);
    // Solves s² + 2cs + |carrierW|² = max² for the spin. With a carrier turning at 3 rad/s across
    // the axis and a maximum of 5, c is 0, r is 4 and the spin stays within ±4. If the carrier
    // alone exceeds the limit, r is 0 and the spin becomes -c, which cancels the carrier's turn
    // about the axis.
    const float disc = c * c - carrierW.length2() + maxW * maxW;
    const float r = disc > 0 ? std::sqrt(disc) : 0.0f;
    m.spin = std::clamp(m.spin, -c - r, -c + r);
    // Wrapping to ±π keeps the angle precise over long runs. mountedPose reads it, so it is
    // updated first.
    m.angle = std::remainder(m.angle + m.spin * h, 2 * kPi);
    btTransform pose = s->mountedPose();
    btRigidBody& rb = *s->body;
    rb.setWorldTransform(pose * s->nodeToBody);
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    const btVector3 at = rb.getWorldTransform().getOrigin();
    // The centre of mass may lie off the axis, so the spin adds a velocity about the anchor to
    // that of the carrier at this point.
    rb.setLinearVelocity(m.carrier->pointVelocity(at) + (axisWorld * m.spin).cross(at - pose * m.anchor));
    rb.setAngularVelocity(carrierW + axisWorld * m.spin);
  }
}

void PhysicsWorld::placeTriggers() {
  for (ColliderImpl* c : colliders_)
    if (c->ownObject && c->isTrigger && c->owner)
      c->ownObject->setWorldTransform(c->owner->nodePose() * c->relative);
}

void PhysicsWorld::syncToNodes() {
  for (RigidbodyImpl* b : writeOrder_) {
    // The node drives a free kinematic body, so nothing is written back to it.
    if (b->isKinematic && !b->isMounted()) continue;
    const btTransform t = b->nodePose();
    b->node().setPosition(toVec3(t.getOrigin()));
    b->node().setRotation(toQuat(t.getRotation()));
  }
  // Reads the poses back after all writes, since a node may return slightly different numbers than
  // it was given, and any difference would count as a move at the next step.
  for (RigidbodyImpl* b : bodies_) {
    b->syncedPosition = b->node().position();
    b->syncedRotation = b->node().rotation();
  }
}

void PhysicsWorld::deliverTriggerEntries(Engine& engine) {
  struct Entry {
    Ref<Collider> trigger, other;
  };
  // Entries are gathered before any hook runs, because a hook may remove colliders or change the
  // world. The Refs let a component that has gone by then be skipped.
  std::vector<Entry> entries;
  std::set<std::pair<ColliderImpl*, ColliderImpl*>> now;
  btDispatcher& d = parts_->dispatcher;
  for (int i = 0; i < d.getNumManifolds(); ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    const bool ta = isTrigger(a);
    if (!ta && !isTrigger(b)) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      // Bullet also keeps contact points for shapes that are close but still apart; only
      // penetration counts as overlap.
      if (pt.getDistance() >= 0) continue;
      ColliderImpl* trig = colliderOf(ta ? a : b, -1);
      ColliderImpl* other = colliderOf(ta ? b : a, ta ? pt.m_index1 : pt.m_index0);
      if (!trig || !other) continue;
      auto key = std::make_pair(trig, other);
      // Several contact points of one pair give one entry, and a pair already overlapping after
      // the previous step gives none.
      if (now.insert(key).second && !overlaps_.count(key))
        entries.push_back({Ref<Collider>(trig), Ref<Collider>(other)});
    }
  }
  overlaps_ = std::move(now);
  for (const Entry& e : entries) {
    Collider* trig = e.trigger.tryGet();
    Collider* other = e.other.tryGet();
    if (!trig || !other) continue;
    SceneObject& obj = trig->object();
    const size_t count = obj.components().size();
    // The count is fixed beforehand so that components added by a hook are not called, and the
    // size is checked again because a hook may remove some.
    for (size_t i = 0; i < count && i < obj.components().size(); ++i) {
      Component* c = obj.components()[i].get();
      if (!c->alive() || !c->isActiveAndEnabled()) continue;
      engine.callHook(*c, Hook::TriggerEnter, [&] { c->onTriggerEnter(*other); });
    }
  }
}

namespace {

std::function<bool(const btCollisionObject*)> skipping(int assembly) {
  return [assembly](const btCollisionObject* o) {
    // An assembly of -1 skips triggers only. Without the sign test it would match objects left at
    // Bullet's default user index, which is also -1.
    return isTrigger(o) || (assembly >= 0 && o->getUserIndex() == assembly);
  };
}

}  // namespace

RayHit PhysicsWorld::hitOf(const btVector3& from, const btVector3& to, const RayResult& r) const {
  RayHit out;
  out.point = toVec3(from.lerp(to, r.fraction));
  out.normal = toVec3(r.normal);
  out.distance = r.fraction * (to - from).length();
  out.object = r.object;
  out.collider = colliderOf(r.object, r.child);
  return out;
}

// Does not flush, so pending changes must be built before the call. A miss leaves out untouched.
bool PhysicsWorld::raycast(const btVector3& from, const btVector3& to, int skipAssembly, RayHit& out) const {
  RayResult r;
  if (!castRay(parts_->world, from, to, skipping(skipAssembly), r)) return false;
  out = hitOf(from, to, r);
  return true;
}

void PhysicsWorld::raycasts(const btVector3* from, const btVector3* to, int count, int skipAssembly,
                            RayHit* out) const {
  // The scratch buffers are shared between calls, so two calls on one world must not overlap.
  rayResults_.resize(static_cast<size_t>(std::max(count, 0)));
  castRays(parts_->world, from, to, count, skipping(skipAssembly), rayResults_.data(), rayObjects_);
  for (int i = 0; i < count; ++i)
    out[i] = rayResults_[i].object ? hitOf(from[i], to[i], rayResults_[i]) : RayHit{};
}

void PhysicsWorld::solveWheels(float h) {
  // On a kinematic body (a car on a stand) the wheels still find the ground,
  // spring and roll; the body's zero inverse mass keeps it where its node puts it.
  for (auto& [body, wheels] : wheelGroups_)
    wheelSweeps_ += cm::solveWheels(*this, *body, wheels, h, wheelIterations, wheelTolerance);
}

}  // namespace cm
