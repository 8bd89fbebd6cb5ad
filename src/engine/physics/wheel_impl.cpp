/*
 * Holds the component side of the physics wheel: it joins and leaves the physics world and answers
 * questions about spin, ground contact and pose. The numbers it reports are state that the wheel
 * solver leaves behind after each step, so nothing here moves the wheel.
 */
#include "engine/physics/wheel_impl.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_impl.h"
#include "platform/debug_draw.h"
#include "platform/scene_object.h"

namespace cm {

void FrictionCurve::describe(StructBuilder<FrictionCurve>& t) {
  t.field("extremumSlip", &FrictionCurve::extremumSlip);
  t.field("extremumValue", &FrictionCurve::extremumValue);
  t.field("asymptoteSlip", &FrictionCurve::asymptoteSlip);
  t.field("asymptoteValue", &FrictionCurve::asymptoteValue);
  t.field("stiffness", &FrictionCurve::stiffness);
}

void WheelImpl::describe(TypeBuilder<WheelImpl>& t) {
  t.field("radius", &WheelImpl::radius);
  t.field("mass", &WheelImpl::mass);
  t.field("suspensionDistance", &WheelImpl::suspensionDistance);
  t.field("forceAppPointDistance", &WheelImpl::forceAppPointDistance);
  t.field("center", &WheelImpl::center);
  t.field("spring", &WheelImpl::spring);
  t.field("damper", &WheelImpl::damper);
  t.field("targetPosition", &WheelImpl::targetPosition);
  t.field("forwardFriction", &WheelImpl::forwardFriction);
  t.field("sidewaysFriction", &WheelImpl::sidewaysFriction);
}
CM_REGISTER_COMPONENT_AS(WheelImpl, "PhysicsWheel")

WheelImpl::~WheelImpl() {
  if (world) world->remove(*this);
}

void WheelImpl::onEnable() {
  PhysicsWorld::of(*this).add(*this);
}

void WheelImpl::onDisable() {
  if (world) world->remove(*this);
}

float WheelImpl::rpm() const {
  return omega * 60.0f / (2 * kPi);
}

// In the air, `out` is left untouched, so callers must check the result before reading it.
bool WheelImpl::getGroundHit(WheelHit& out) const {
  if (!grounded) return false;
  out = hit;
  return true;
}

Ref<Rigidbody> WheelImpl::attachedRigidbody() const {
  if (world) world->flush();
  return Ref<Rigidbody>(owner);
}

// With an owner, the pose follows the simulated body instead of the scene node. It does not flush,
// so callers do that first.
btTransform WheelImpl::mountPose() const {
  return owner ? owner->nodePose() * mountInBody : toBt(node().position(), node().rotation());
}

void WheelImpl::onDrawSelected(DebugDraw& draw) {
  Vec3 p;
  Quat r;
  // Comes before mountPose because it flushes the world.
  getWorldPose(p, r);
  const btTransform mount = mountPose();
  draw.color = {0, 1, 0, 1};
  draw.drawLine(toVec3(mount * toBt(center)), p);
  draw.color = {1, 1, 1, 1};
  draw.drawWireSphere(p, radius);
  if (grounded) {
    draw.color = {1, 0, 0, 1};
    draw.drawWireSphere(hit.point, 0.03f);
    draw.drawLine(hit.point, hit.point + hit.normal * 0.3f);
  }
  draw.color = {1, 1, 1, 1};
}

void WheelImpl::getWorldPose(Vec3& position, Quat& rotation) const {
  if (world) world->flush();
  const btTransform mount = mountPose();
  btVector3 up = mount.getBasis().getColumn(1);
  btVector3 top = mount * toBt(center);
  // Without an owner no solver sets `length`, so the wheel is shown at full droop.
  float len = owner ? length : suspensionDistance;
  position = toVec3(top - up * len);
  Quat steer = Quat::angleAxis(steerAngle, Vec3::up());
  // steerAngle is in degrees but spinAngle in radians, hence the conversion here alone.
  Quat spin = Quat::angleAxis(spinAngle * kRad2Deg, Vec3::right());
  // Spin applies first, about the axle, then steering, then the mount. Swapping steer and spin
  // would make the steering axis roll with the wheel.
  rotation = (toQuat(mount.getRotation()) * steer * spin).normalized();
}

}  // namespace cm
