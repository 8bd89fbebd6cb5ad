/*
 * Each frame either couples the crank and gear train by copying an angular velocity or leaves them
 * apart, then eases the pressure plate towards the matching position. The control only sets a
 * flag, so its effect comes with the next onFrame.
 */
#include "drivetrain/car1/clutch.h"

#include "drivetrain/car1/gearmeshscript.h"
#include "platform/time.h"

namespace cm {

void clutch::ingagecon(bool val) {
  ingage = val;
}

void clutch::onStart() {
  cranck->setMaxAngularVelocity(kCrankMaxAngularVelocity);
  pos = presureplate->node().localPosition().z;
}

void clutch::onFrame() {
  // A 0.02 s frame covers 4% of the remaining distance; the clamp stops frames over half a second
  // from overshooting.
  float t = clamp(2 * time().deltaTime, 0.0f, 1.0f);
  if (!ingage) {
    movePlateTowards(pos + kOpenTravel, t);
    return;
  }
  GEARMESHSCRIPT& gears = *gearscript;
  if (gears.gear != 0)
    cranck->setAngularVelocity(gears.outvelocity);
  else
    gears.inputshaft->setAngularVelocity(cranck->angularVelocity());
  movePlateTowards(pos, t);
}

void clutch::movePlateTowards(float z, float t) {
  Node& plate = presureplate->node();
  Vec3 p = plate.localPosition();
  p.z = lerp(p.z, z, t);
  plate.setLocalPosition(p);
}

void clutch::describe(TypeBuilder<clutch>& t) {
  t.field("ingage", &clutch::ingage);
  t.field("presureplate", &clutch::presureplate);
  t.field("gearscript", &clutch::gearscript);
  t.field("cranck", &clutch::cranck);
  t.op("ingagecon", &clutch::ingagecon);
}
CM_REGISTER_COMPONENT(clutch)

}  // namespace cm
