/*
 * Reads the wheel's pose into Position and Rotation each late frame, even with both switches off,
 * and writes to the node only what is switched on.
 */
#include "rig/WorldPosFromWheelCollider.h"

namespace cm {

void WorldPosFromWheelCollider::onLateFrame() {
  WheelCollider->getWorldPose(Position, Rotation);
  if (SetPosition) {
    node().setPosition(Position);
    // The copy above resets the position first, so the offset does not pile up.
    node().setLocalPosition(node().localPosition() + OffsetPosition);
  }
  if (SetRotation) node().setRotation(Rotation);
}

void WorldPosFromWheelCollider::describe(TypeBuilder<WorldPosFromWheelCollider>& t) {
  t.field("WheelCollider", &WorldPosFromWheelCollider::WheelCollider);
  t.field("SetPosition", &WorldPosFromWheelCollider::SetPosition);
  t.field("SetRotation", &WorldPosFromWheelCollider::SetRotation);
  t.field("OffsetPosition", &WorldPosFromWheelCollider::OffsetPosition);
}
CM_REGISTER_COMPONENT(WorldPosFromWheelCollider)

}  // namespace cm
