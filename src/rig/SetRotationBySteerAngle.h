// Turns a visible part about one of its own axes by a physics wheel's steer
// angle, rebuilt every frame from the rotation the part had at creation.
#pragma once

#include "platform/component.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "rig/rig_types.h"

namespace cm {

class SetRotationBySteerAngle : public Component {
 public:
  Ref<PhysicsWheel> WheelCollider;
  float SteerMultiplier = 1;  // degrees of turn per degree of steer angle
  Axis AxisRotate = Axis::X;
  Quat StartRotation;  // local rotation at creation

  void onCreate() override;
  void onLateFrame() override;

  static void describe(TypeBuilder<SetRotationBySteerAngle>& t);
};

}  // namespace cm
