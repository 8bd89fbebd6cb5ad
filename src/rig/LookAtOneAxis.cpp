#include "rig/LookAtOneAxis.h"

#include "platform/debug_draw.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace cm {
namespace {

// The rest rotation of this follower: Right turns the same way as Left, so
// both lay the part's right axis along the turning node's forward axis.
void applyOneAxisRestRotation(Node& part, Direction::EnumDirection direction) {
  using D = Direction::EnumDirection;
  applyRestRotation(part, direction == D::Right ? D::Left : direction);
}

}  // namespace

void LookAtOneAxis::onCreate() {
  if (!TargetTransform) {
    log().error("targetTransform is null");
    setEnabled(false);
    return;
  }
  Node& part = node();
  const std::string& name = object().name();

  Node& frame = world().createObject("Parent_" + name).node();
  frame.setParent(part.parent(), true);
  frame.setPosition(part.position());
  frame.setLocalRotation(Quat::identity());  // the axes of the part's parent
  ParentTransform = Ref<Node>(frame);

  Node& turner = world().createObject("RotateObject_" + name).node();
  turner.setParent(&frame, true);
  turner.setPosition(part.position());
  RotateTransform = Ref<Node>(turner);

  part.setParent(&turner, true);
  applyOneAxisRestRotation(part, ForwardDirection.direction);
}

void LookAtOneAxis::onLateFrame() {
  const Vec3 target = TargetPosition();
  const Vec3 p = ParentTransform->inverseTransformPoint(target);
  // A point on the pivot has no elevation: the turning node holds its angle.
  if (p.sqrLength() > 0) {
    // The Euler x angle of the look rotation is the elevation, -asin(p.y / |p|):
    // positive below the frame's x-z plane. Only it is kept; the turn of 90
    // degrees about up lays the turning node's forward axis along the frame's
    // +x, tilted down by that angle.
    const float elevation = Quat::lookRotation(p, Vec3::up()).eulerAngles().x;
    RotateTransform->setLocalEulerAngles({InvertionLookAtDirection ? -elevation : elevation, 90, 0});
  }
  if (TransformClingingToTarget) TransformClingingToTarget->setPosition(target);
}

void LookAtOneAxis::onDrawSelected(DebugDraw& draw) {
  draw.color = {1, 1, 0, 1};
  const float reach = InvertionLookAtDirection ? -0.3f : 0.3f;
  draw.drawLine(node().position(), node().transformPoint(ForwardDirection.vector3 * reach));
  draw.drawWireSphere(node().position(), 0.03f);
  if (TargetTransform) draw.drawWireSphere(TargetPosition(), 0.03f);
  draw.color = {};
}

void LookAtOneAxis::describe(TypeBuilder<LookAtOneAxis>& t) {
  t.field("TargetTransform", &LookAtOneAxis::TargetTransform);
  t.field("TransformClingingToTarget", &LookAtOneAxis::TransformClingingToTarget);
  t.field("ForwardDirection", &LookAtOneAxis::ForwardDirection);
  t.field("OffsetPosition", &LookAtOneAxis::OffsetPosition);
  t.field("InvertionLookAtDirection", &LookAtOneAxis::InvertionLookAtDirection);
}
CM_REGISTER_COMPONENT(LookAtOneAxis)

}  // namespace cm
