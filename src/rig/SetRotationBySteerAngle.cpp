/*
 * Sets the part's local rotation each late frame to the one stored at creation followed by a turn
 * in proportion to the steer angle, so no error builds up between frames.
 */
#include "rig/SetRotationBySteerAngle.h"

#include "platform/log.h"
#include "platform/time.h"

namespace cm {

void SetRotationBySteerAngle::onCreate() {
  if (!WheelCollider) {
    log().error("wheelCollider is null");
    setEnabled(false);
  }
  StartRotation = node().localRotation();
}

void SetRotationBySteerAngle::onLateFrame() {
  // A steer angle of 20 with a multiplier of 2 gives 40 degrees.
  const float angle = WheelCollider->steerAngle * SteerMultiplier;
  node().setLocalRotation(StartRotation * Quat::angleAxis(angle, axisVector(AxisRotate)));
}

void SetRotationBySteerAngle::describe(TypeBuilder<SetRotationBySteerAngle>& t) {
  t.field("WheelCollider", &SetRotationBySteerAngle::WheelCollider);
  t.field("SteerMultiplier", &SetRotationBySteerAngle::SteerMultiplier);
  t.field("AxisRotate", &SetRotationBySteerAngle::AxisRotate);
}
CM_REGISTER_COMPONENT(SetRotationBySteerAngle)

}  // namespace cm
