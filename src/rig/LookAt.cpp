#include "rig/LookAt.h"

#include "platform/debug_draw.h"
#include "platform/log.h"

namespace cm {

void LookAt::onCreate() {
  Node& pivot = createAxleTransformHelper(world(), node());
  RotateTransform = Ref<Node>(pivot);
  node().setParent(&pivot, true);
  // The pivot's world rotation is the identity here, so a part that keeps its
  // local rotation keeps its world rotation of this moment.
  applyRestRotation(node(), Direction.direction);
  // Without a target there is nothing to aim at: say so once instead of
  // failing on every frame.
  if (!Target) {
    log().error("target is null");
    setEnabled(false);
    return;
  }
  if (WithChangeScale) StartDistance = GetDistance();
}

void LookAt::onLateFrame() {
  Node& pivot = RotateTransform.get();
  const Quat before = pivot.localRotation();
  const float roll = pivot.localEulerAngles().z;
  pivot.setLocalRotation(Quat::identity());
  // With the rotation reset the point comes out along the parent's axes, but
  // still divided by the pivot's own scale (a stretched pivot sees z shrunk).
  const Vec3 p = pivot.inverseTransformPoint(TargetPoint());
  if (p.sqrLength() == 0) {
    // The point sits on the pivot: no direction to aim along; hold the last aim.
    pivot.setLocalRotation(before);
    return;
  }
  pivot.setLocalRotation(Quat::lookRotation(p, Vec3::up()));
  TransformExtensions::SetLocalEulerZ(pivot, roll);
  // A zero creation distance has no finite stretch factor: the scale stays.
  if (WithChangeScale && StartDistance > 0)
    TransformExtensions::SetLocalScaleZ(pivot, GetDistance() / StartDistance);
}

void LookAt::onDrawSelected(DebugDraw& draw) {
  draw.color = {1, 1, 0, 1};
  if (RotateTransform) {
    const Node& pivot = RotateTransform.get();
    draw.drawLine(pivot.position(), pivot.transformPoint({0, 0, 0.3f}));
  } else {
    draw.drawLine(node().position(), node().transformPoint(Direction.vector3 * 0.3f));
  }
  draw.drawWireSphere(node().position(), 0.05f);
  draw.color = {0, 1, 0, 1};
  if (Target) draw.drawWireSphere(TargetPoint(), 0.02f);
  draw.color = {};
}

void LookAt::describe(TypeBuilder<LookAt>& t) {
  t.field("Direction", &LookAt::Direction);
  t.field("Target", &LookAt::Target);
  t.field("Offset", &LookAt::Offset);
  t.field("WithChangeScale", &LookAt::WithChangeScale);
}
CM_REGISTER_COMPONENT(LookAt)

}  // namespace cm
