/*
 * Captures the node's start position once, then eases the node each frame towards a target
 * computed from that fixed point, so repeated clutch use adds no drift.
 */
#include "drivetrain/car2/clutchmove.h"

#include "platform/node.h"
#include "platform/time.h"

namespace cm {

void clutchmove::onStart() {
  homepos = node().localPosition();
}

void clutchmove::onFrame() {
  const Vec3 target = ingage ? homepos : homepos + Vec3(0, 1, 0);
  node().setLocalPosition(lerp(node().localPosition(), target, 2 * time().deltaTime));
}

void clutchmove::describe(TypeBuilder<clutchmove>& t) {
  t.field("ingage", &clutchmove::ingage);
}
CM_REGISTER_COMPONENT(clutchmove)

}  // namespace cm
