/*
 * Slides a part along a chosen direction in proportion to its wheel's steer angle, measured from
 * the local position held at creation so that the offset does not accumulate.
 */
#include "rig/MoveBySteerAngle.h"

namespace cm {

void MoveBySteerAngle::onCreate() {
  StartLocalPosition = node().localPosition();
}

void MoveBySteerAngle::onLateFrame() {
  // A steer angle of 30 with Mulriplier 0.002 gives 0.06; a negative angle moves the part the
  // other way.
  const float travel = WheelCollider->steerAngle * Mulriplier;
  node().setLocalPosition(StartLocalPosition + Direction.vector3 * travel);
}

void MoveBySteerAngle::describe(TypeBuilder<MoveBySteerAngle>& t) {
  t.field("WheelCollider", &MoveBySteerAngle::WheelCollider);
  t.field("Direction", &MoveBySteerAngle::Direction);
  t.field("Mulriplier", &MoveBySteerAngle::Mulriplier);
}
CM_REGISTER_COMPONENT(MoveBySteerAngle)

}  // namespace cm
