/*
 * Copies each physics wheel's world pose to its visible model, then writes the steer angle to the
 * front pair.
 */
#include "feedback/suspension.h"

namespace cm {

namespace {
constexpr int kWheels = 4;
constexpr int kSteeredWheels = 2;  // the front pair, first in the array
}  // namespace

void suspension::onFrame() {
  // The count is fixed, so both arrays must hold at least four elements.
  for (int i = 0; i < kWheels; ++i) {
    Vec3 position;
    Quat rotation;
    frwheel[i]->getWorldPose(position, rotation);
    wheelmesh[i]->node().setPositionAndRotation(position, rotation);
    if (i < kSteeredWheels) frwheel[i]->steerAngle = steerangle;
  }
}

void suspension::describe(TypeBuilder<suspension>& t) {
  t.field("frwheel", &suspension::frwheel);
  t.field("wheelmesh", &suspension::wheelmesh);
  t.field("steerangle", &suspension::steerangle);
}
CM_REGISTER_COMPONENT(suspension)

}  // namespace cm
