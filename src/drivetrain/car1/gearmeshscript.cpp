/*
 * Computes car 1's gearbox speeds by setting the velocities of its bodies directly. Each frame
 * onFrame copies the gear, runs wheelstoengine in gear or enginetowheels in neutral, then pins the
 * bodies in place and moves the dog sets. Both paths begin with driveOutputAndGearWheels, and in a
 * forward gear the upper shaft then reads a gear wheel which that call has just set. `outvelocity`
 * is written only in gear and keeps its last value in neutral.
 */
#include "drivetrain/car1/gearmeshscript.h"

#include "drivetrain/car1/differential.h"
#include "drivetrain/car1/ecu.h"
#include "platform/time.h"

namespace cm {

void GEARMESHSCRIPT::onStart() {
  for (auto& g : upgears) g->setMaxAngularVelocity(kGearWheelMaxAngularVelocity);
  downshaft->setMaxAngularVelocity(kShaftMaxAngularVelocity);
  inputshaft->setMaxAngularVelocity(kShaftMaxAngularVelocity);
  uppershaft->setMaxAngularVelocity(kShaftMaxAngularVelocity);
  dog1homepos = dogset1->node().localPosition().z;
  dog2homepos = dogset2->node().localPosition().z;
  dog3homepos = dogset3->node().localPosition().z;
}

// Both horizontal components carry the full w and only their signs depend on the heading: w = 10
// at 200 degrees passes three of the tests and gives {10, 0, 10}.
Vec3 GEARMESHSCRIPT::outputShaftVelocity(float w, float h) {
  // The quadrant tests run in order and the last passing one wins, so a
  // heading on a boundary belongs to the quadrant that starts there.
  Vec3 v;
  if (h >= 0) v = {-w, 0, -w};
  if (h >= 90) v = {-w, 0, w};
  if (h >= 180) v = {w, 0, w};
  if (h >= 270) v = {w, 0, -w};
  return v;
}

std::array<float, 3> GEARMESHSCRIPT::dogTargets(int g, std::array<float, 3> home) {
  // Offsets in the dog sets' local units: gear 1 and gear 2 sit at different
  // distances from neutral, gears 3 and 4 at the same one either way.
  auto [p1, p2, p3] = home;
  switch (g) {
    case -1: return {p1, p2, p3 - 0.0015f};
    case 1: return {p1 + 0.0007f, p2, p3};
    case 2: return {p1 - 0.0004f, p2, p3};
    case 3: return {p1, p2 + 0.0004f, p3};
    case 4: return {p1, p2 - 0.0004f, p3};
    default: return home;
  }
}

void GEARMESHSCRIPT::driveOutputAndGearWheels() {
  float heading = node().eulerAngles().y;
  downshaft->setAngularVelocity(outputShaftVelocity(diffscript->angularvelocity, heading));
  // Read back: the body's current value, as the gear wheels must follow what
  // the output shaft was just given.
  Vec3 out = downshaft->angularVelocity();
  for (int i = 0; i < 5; ++i) upgears[i]->setAngularVelocity(out * -static_cast<float>(i + 1));
}

void GEARMESHSCRIPT::enginetowheels(int) {
  driveOutputAndGearWheels();
  uppershaft->setAngularVelocity(-inputshaft->angularVelocity());
}

void GEARMESHSCRIPT::wheelstoengine(int g) {
  driveOutputAndGearWheels();
  // The index runs backwards: gear 1 reads wheel 4, at -5 times the output shaft, and gear 4 reads
  // wheel 1, at -2 times. With 6 rad/s on the output shaft in first, the upper shaft gets -30 and
  // the input shaft, negated below, gets 30.
  if (g > 0) uppershaft->setAngularVelocity(upgears[5 - g]->angularVelocity());
  // Reverse has no sign change at this stage. The differential's speed is negative while the car
  // rolls backwards, so the input shaft still turns the same way as in the forward gears.
  if (g < 0) uppershaft->setAngularVelocity(downshaft->angularVelocity() * 2);
  inputshaft->setAngularVelocity(-uppershaft->angularVelocity());
  outvelocity = inputshaft->angularVelocity();
}

void GEARMESHSCRIPT::onFrame() {
  // From a frame time of 0.5 s up the share is held at 1, so the dog sets land on their targets
  // and do not overshoot.
  float t = clamp(2 * time().deltaTime, 0.0f, 1.0f);
  gear = ECU->gear;
  if (gear != 0)
    wheelstoengine(gear);
  else
    enginetowheels(gear);

  // Puts the bodies back on their parents' origins, so that any movement other than turning is
  // undone each frame.
  downshaft->node().setLocalPosition(Vec3::zero());
  inputshaft->node().setLocalPosition(Vec3::zero());
  uppershaft->node().setLocalPosition(Vec3::zero());
  transshaft->node().setLocalRotation(downshaft->node().localRotation());
  for (int i = 0; i < 5; ++i) upgears[i]->node().setLocalPosition(Vec3::zero());
  if (gear <= -1) idealgear->node().setLocalRotation(downshaft->node().localRotation());

  std::array<float, 3> targets = dogTargets(gear, {dog1homepos, dog2homepos, dog3homepos});
  SceneObject* dogs[3] = {&*dogset1, &*dogset2, &*dogset3};
  for (int i = 0; i < 3; ++i) {
    Node& n = dogs[i]->node();
    n.setLocalPosition(lerp(n.localPosition(), Vec3(0, 0, targets[i]), t));
  }
}

void GEARMESHSCRIPT::describe(TypeBuilder<GEARMESHSCRIPT>& t) {
  t.field("upgears", &GEARMESHSCRIPT::upgears);
  t.field("downshaft", &GEARMESHSCRIPT::downshaft);
  t.field("inputshaft", &GEARMESHSCRIPT::inputshaft);
  t.field("uppershaft", &GEARMESHSCRIPT::uppershaft);
  t.field("diffscript", &GEARMESHSCRIPT::diffscript);
  t.field("ECU", &GEARMESHSCRIPT::ECU);
  t.field("dogset1", &GEARMESHSCRIPT::dogset1);
  t.field("dogset2", &GEARMESHSCRIPT::dogset2);
  t.field("dogset3", &GEARMESHSCRIPT::dogset3);
  t.field("idealgear", &GEARMESHSCRIPT::idealgear);
  t.field("transshaft", &GEARMESHSCRIPT::transshaft);
}
CM_REGISTER_COMPONENT(GEARMESHSCRIPT)

}  // namespace cm
