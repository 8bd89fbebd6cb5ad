/*
 * Bridges the scene's rigid body interface to a Bullet body that the physics world builds. Public
 * calls that touch the body flush the world first, so they work on a body that matches the latest
 * edits. Impulses change the velocity at once, while continuous forces and torques add up in
 * members until the next step. A mounted spinner takes its own path: angular calls work on the
 * speed and torque stored in its mount, and linear writes are ignored.
 */
#include "engine/physics/rigidbody_impl.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "platform/node.h"

namespace cm {

void RigidbodyImpl::describe(TypeBuilder<RigidbodyImpl>& t) {
  t.field("mass", &RigidbodyImpl::mass);
  t.field("drag", &RigidbodyImpl::drag);
  t.field("angularDrag", &RigidbodyImpl::angularDrag);
  t.field("useGravity", &RigidbodyImpl::useGravity);
  t.field("isKinematic", &RigidbodyImpl::isKinematic);
  t.field("maxAngularVelocity", &RigidbodyImpl::maxAngularVelocity);
}
CM_REGISTER_COMPONENT_AS(RigidbodyImpl, "Rigidbody")

RigidbodyImpl::RigidbodyImpl() = default;

RigidbodyImpl::~RigidbodyImpl() {
  if (world) world->remove(*this);
}

void RigidbodyImpl::onEnable() {
  PhysicsWorld::of(*this).add(*this);
}

void RigidbodyImpl::onDisable() {
  if (world) world->remove(*this);
}

// Every query sees the Bullet side built; a body not in a world answers from
// its scene data alone.
#define CM_BUILT_OR(fallback) \
  if (world) world->flush();  \
  if (!body) return fallback;

// The body's pose is the node's pose times nodeToBody, so the inverse leads back. With the centre
// of mass 0.5 below the node and no rotation, a body at height 1 gives a node at 1.5. It does not
// flush, so callers that need fresh state flush before it.
btTransform RigidbodyImpl::nodePose() const {
  if (!body) return toBt(node().position(), node().rotation());
  return body->getWorldTransform() * nodeToBody.inverse();
}

// The product applies right to left: shift the anchor to the origin, spin, shift back, then place
// the result on the carrier. This keeps the anchor still while the node circles it: with anchor
// (0,0,1), axis x and a quarter turn, the node's origin goes to (0,1,1).
btTransform RigidbodyImpl::mountedPose() const {
  btTransform spin(btQuaternion(mount.axis, mount.angle));
  btTransform toAnchor(btQuaternion::getIdentity(), mount.anchor);
  btTransform fromAnchor(btQuaternion::getIdentity(), -mount.anchor);
  return mount.carrier->nodePose() * mount.relative * toAnchor * spin * fromAnchor;
}

btVector3 RigidbodyImpl::mountedAxisWorld() const {
  // The spin about the axis leaves the axis where it is, so the carrier's and
  // the mount's rotations alone carry it to world axes.
  const btMatrix3x3 carrier = mount.carrier->body ? mount.carrier->body->getWorldTransform().getBasis() *
                                                        mount.carrier->nodeToBody.getBasis().transpose()
                                                  : mount.carrier->nodePose().getBasis();
  return carrier * (mount.relative.getBasis() * mount.axis);
}

Vec3 RigidbodyImpl::inertia() const {
  return principalInertia;
}

// Bullet's origin is the centre of mass, so the arm starts there. At 2 rad/s about y, a point 3 m
// along +x gains -6 m/s along z.
btVector3 RigidbodyImpl::pointVelocity(const btVector3& p) const {
  if (!body) return {0, 0, 0};
  return body->getLinearVelocity() +
         body->getAngularVelocity().cross(p - body->getWorldTransform().getOrigin());
}

Vec3 RigidbodyImpl::velocity() const {
  CM_BUILT_OR(Vec3{});
  return toVec3(body->getLinearVelocity());
}

void RigidbodyImpl::setVelocity(Vec3 v) {
  // The empty fallback makes this a plain return, so a velocity written before the body exists is
  // dropped, not kept.
  CM_BUILT_OR();
  // A mounted spinner moves with its carrier only.
  if (isMounted()) return;
  body->setLinearVelocity(toBt(v));
}

Vec3 RigidbodyImpl::angularVelocity() const {
  CM_BUILT_OR(Vec3{});
  if (isMounted()) {
    btVector3 axisWorld = mountedAxisWorld();
    return toVec3(mount.carrier->body->getAngularVelocity() + axisWorld * mount.spin);
  }
  return toVec3(body->getAngularVelocity());
}

void RigidbodyImpl::setAngularVelocity(Vec3 w) {
  CM_BUILT_OR();
  if (isMounted()) {
    btVector3 axisWorld = mountedAxisWorld();
    // Only the part along the hinge is kept. If the carrier turns at (0,1,0) and the axis is x,
    // writing (10,1,0) stores a spin of 10.
    mount.spin = (toBt(w) - mount.carrier->body->getAngularVelocity()).dot(axisWorld);
    return;
  }
  body->setAngularVelocity(toBt(w));
}

void RigidbodyImpl::addTorque(Vec3 t, ForceMode mode) {
  CM_BUILT_OR();
  if (isMounted()) {
    // Only the part about the hinge axis turns a spinner.
    float about = toBt(t).dot(mountedAxisWorld());
    if (mode == ForceMode::Impulse)
      mount.spin += about / mount.axisInertia;
    else
      mount.torque += about;
    return;
  }
  if (!dynamic()) return;
  if (mode == ForceMode::Impulse)
    body->setAngularVelocity(body->getAngularVelocity() + body->getInvInertiaTensorWorld() * toBt(t));
  else
    torque += toBt(t);
}

void RigidbodyImpl::addRelativeTorque(Vec3 t, ForceMode mode) {
  CM_BUILT_OR();
  addTorque(toVec3(nodePose().getBasis() * toBt(t)), mode);
}

void RigidbodyImpl::addForce(Vec3 f, ForceMode mode) {
  CM_BUILT_OR();
  if (!dynamic()) return;
  if (mode == ForceMode::Impulse)
    body->setLinearVelocity(body->getLinearVelocity() + toBt(f) * body->getInvMass());
  else
    force += toBt(f);
}

void RigidbodyImpl::addForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
  CM_BUILT_OR();
  // Checked here as well because addTorque accepts mounted spinners: without it, the force would
  // be ignored but its torque would still turn them.
  if (!dynamic()) return;
  btVector3 arm = toBt(p) - body->getWorldTransform().getOrigin();
  addForce(f, mode);
  addTorque(toVec3(arm.cross(toBt(f))), mode);
}

Vec3 RigidbodyImpl::centerOfMass() const {
  if (world) world->flush();
  return comLocal;
}

void RigidbodyImpl::setCenterOfMass(Vec3 local) {
  comLocal = local;
  customCom = true;
  // The Bullet body changes only when the world is next flushed.
  if (world) world->markDirty();
}

void RigidbodyImpl::resetInertiaTensor() {
  if (world) world->markDirty();
}

// Leaves velocity and gathered forces alone. Until the next step, nodePose of a built body still
// gives the old pose.
void RigidbodyImpl::teleport(Vec3 position, Quat rotation) {
  node().setPosition(position);
  node().setRotation(rotation);
  // The next step sees the node moved and carries the body (and its spinners) along.
}

}  // namespace cm
