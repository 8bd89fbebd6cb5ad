// Copies a physics wheel's world pose (position, rotation or both) onto a
// visible part, with an offset in the parent's space after the position.
#pragma once

#include "platform/component.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace cm {

class WorldPosFromWheelCollider : public Component {
 public:
  Ref<PhysicsWheel> WheelCollider;
  bool SetPosition = false;
  bool SetRotation = false;
  Vec3 OffsetPosition;  // added to the local position after the copy
  Vec3 Position;        // last wheel position read, world space
  Quat Rotation;        // last wheel rotation read, world space

  void onLateFrame() override;

  static void describe(TypeBuilder<WorldPosFromWheelCollider>& t);
};

}  // namespace cm
