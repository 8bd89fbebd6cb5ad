// Slides a visible part along a fixed direction of its parent's space in
// proportion to a physics wheel's steer angle (a steering rack, a tie rod).
#pragma once

#include "platform/component.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "rig/rig_types.h"

namespace cm {

class MoveBySteerAngle : public Component {
 public:
  Ref<PhysicsWheel> WheelCollider;
  cm::Direction Direction;  // only vector3 is read
  float Mulriplier = 0;     // travel per degree of steer angle per unit of vector3
  Vec3 StartLocalPosition;  // local position at creation

  void onCreate() override;
  void onLateFrame() override;

  static void describe(TypeBuilder<MoveBySteerAngle>& t);
};

}  // namespace cm
