#include "feedback/hudmanager.h"

#include "platform/node.h"
#include "platform/time.h"

namespace cm {

namespace {
constexpr float kNeedleStop = 250;  // degrees of the full dial
constexpr float kNeedleRate = 3;    // fraction of the remaining distance per second

// Eases `angle` towards the reading's angle and writes the needle's world
// orientation, so a tilted dashboard does not tilt the needle.
void moveNeedle(float& angle, float targetAngle, float dt, SceneObject& needle) {
  const float target = clamp(targetAngle, 0.0f, kNeedleStop);
  angle = lerp(angle, target, kNeedleRate * dt);
  needle.node().setRotation(Quat::euler(0, 0, -angle));
}
}  // namespace

void hudmanager::onStart() {
  rpmangle = 0;
}

void hudmanager::rpmdisp(float val) {
  moveNeedle(rpmangle, 2 * val, time().stepTime(), *rpmnidel);
}

void hudmanager::speeddisp(float val) {
  moveNeedle(speedangle, 1.7f * val, time().stepTime(), *speednidel);
}

void hudmanager::oillight(bool val) {
  oilsign->setActive(val);
}

void hudmanager::describe(TypeBuilder<hudmanager>& t) {
  t.field("oilsign", &hudmanager::oilsign);
  t.field("rpmnidel", &hudmanager::rpmnidel);
  t.field("rpmangle", &hudmanager::rpmangle);
  t.field("speednidel", &hudmanager::speednidel);
  t.field("speedangle", &hudmanager::speedangle);
  t.op("rpmdisp", &hudmanager::rpmdisp);
  t.op("speeddisp", &hudmanager::speeddisp);
  t.op("oillight", &hudmanager::oillight);
}
CM_REGISTER_COMPONENT(hudmanager)

}  // namespace cm
