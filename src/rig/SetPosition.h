// Moves a visible part onto a point fixed to a target node, every frame,
// without turning it.
#pragma once

#include "platform/component.h"
#include "platform/node.h"
#include "platform/reflect.h"

namespace cm {

class SetPosition : public Component {
 public:
  Ref<Node> TargetTransform;
  Vec3 OffsetPosition;  // the point in TargetTransform's local coordinates

  void onEnable() override;
  void onLateFrame() override;
  void onDrawSelected(DebugDraw& draw) override;

  static void describe(TypeBuilder<SetPosition>& t);

 private:
  // The offset carried into world space by the target's position, rotation and scale.
  Vec3 TargetPoint() const { return TargetTransform->transformPoint(OffsetPosition); }
};

}  // namespace cm
