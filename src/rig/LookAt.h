// Turns a visible part so that one chosen axis points at a point fixed to a
// target node, optionally stretching it along that axis so that it keeps
// reaching the point. The part sits under a pivot node ("AxleTransformHelper")
// that does the turning and stretching; the part keeps its rest rotation
// relative to the pivot.
#pragma once

#include "platform/component.h"
#include "platform/node.h"
#include "platform/reflect.h"
#include "rig/rig_types.h"

namespace cm {

class LookAt : public Component {
 public:
  cm::Direction Direction;  // `direction` picks the rest rotation; `vector3` only the editor line
  Ref<Node> Target;
  Vec3 Offset;  // aim point in Target's local coordinates
  bool WithChangeScale = false;
  Ref<Node> RotateTransform;  // the pivot created at creation
  float StartDistance = 0;    // pivot-to-point distance at which the stretch is 1

  void onCreate() override;
  void onLateFrame() override;
  void onDrawSelected(DebugDraw& draw) override;

  static void describe(TypeBuilder<LookAt>& t);

 private:
  Vec3 TargetPoint() const { return Target->transformPoint(Offset); }
  float GetDistance() const { return distance(RotateTransform->position(), TargetPoint()); }
};

}  // namespace cm
