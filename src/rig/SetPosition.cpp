#include "rig/SetPosition.h"

#include "platform/debug_draw.h"
#include "platform/log.h"

namespace cm {

// Checked on every enabling, so a follower that switched itself off works
// again once it is enabled with a target.
void SetPosition::onEnable() {
  if (!TargetTransform) {
    log().error("targetTransform is null");
    setEnabled(false);
  }
}

void SetPosition::onLateFrame() {
  node().setPosition(TargetPoint());
}

void SetPosition::onDrawSelected(DebugDraw& draw) {
  if (!TargetTransform) return;
  const Vec3 from = node().position();
  const Vec3 to = TargetPoint();
  draw.color = {1, 1, 0, 1};
  draw.drawWireSphere(from, 0.03f);
  draw.color = {0, 1, 0, 1};
  draw.drawWireSphere(to, 0.02f);
  draw.drawLine(from, to);
  draw.color = {};
}

void SetPosition::describe(TypeBuilder<SetPosition>& t) {
  t.field("TargetTransform", &SetPosition::TargetTransform);
  t.field("OffsetPosition", &SetPosition::OffsetPosition);
}
CM_REGISTER_COMPONENT(SetPosition)

}  // namespace cm
