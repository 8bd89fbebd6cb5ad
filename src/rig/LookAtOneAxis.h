// Turns a visible part about one fixed axis only, by the angle at which a
// point fixed to a target node lies above or below it, and can drag a second
// node onto that point. Two nodes go between the part and its parent: a fixed
// frame "Parent_<object>" in which the angle is measured, and the turning
// node "RotateObject_<object>" that carries the part.
#pragma once

#include "platform/component.h"
#include "platform/node.h"
#include "platform/reflect.h"
#include "rig/rig_types.h"

namespace cm {

class LookAtOneAxis : public Component {
 public:
  Ref<Node> TargetTransform;
  Ref<Node> TransformClingingToTarget;  // optional: put on the target point every frame
  Direction ForwardDirection;           // `direction` picks the rest rotation; `vector3` the editor line
  Vec3 OffsetPosition;                  // aim point in TargetTransform's local coordinates
  bool InvertionLookAtDirection = false;
  Ref<Node> RotateTransform;  // "RotateObject_<object>", turned every frame
  Ref<Node> ParentTransform;  // "Parent_<object>", the fixed frame of the angle

  void onCreate() override;
  void onLateFrame() override;
  void onDrawSelected(DebugDraw& draw) override;

  static void describe(TypeBuilder<LookAtOneAxis>& t);

 private:
  Vec3 TargetPosition() const { return TargetTransform->transformPoint(OffsetPosition); }
};

}  // namespace cm
