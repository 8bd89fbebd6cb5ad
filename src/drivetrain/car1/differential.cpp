#include "drivetrain/car1/differential.h"

#include "drivetrain/car1/clutch.h"
#include "drivetrain/car1/ecu.h"
#include "drivetrain/car1/gearmeshscript.h"
#include "platform/node.h"
#include "platform/time.h"

namespace cm {

namespace {

// Turns a rotor about its own local x by the angle its wheel covers this
// frame (6 x rpm is degrees per second).
void turnWithWheel(Node& rotor, float rpm, float dt) {
  rotor.setLocalRotation(rotor.localRotation() * Quat::angleAxis(-6 * rpm * dt, Vec3::right()));
}

}  // namespace

float differential::outputSpeed(float r, const Inputs& in) {
  if (in.gear == 1 && in.leadingBrakeTorque == 0 && in.engineRunning && in.speedMph < 4 && in.clutchClosed)
    return clamp(r * 0.3f, 6.0f, 10.0f);
  // In reverse the brake is not consulted.
  if (in.gear == -1 && in.engineRunning && in.speedMph < 8 && in.clutchClosed)
    return clamp(r * 0.9f, -60.0f, -6.0f);
  return r * 0.05f;
}

void differential::onFrame() {
  float dt = time().deltaTime;
  for (int i = 0; i < rightrotors.length(); ++i) {
    turnWithWheel(*rightrotors[i], rightwheel->rpm(), dt);
    turnWithWheel(*leftrotors[i], leftwheel->rpm(), dt);
  }
  // Signed comparison; a tie goes to the left wheel.
  PhysicsWheel& leading = rightwheel->rpm() > leftwheel->rpm() ? *rightwheel : *leftwheel;
  float r = leading.rpm();
  turnWithWheel(*finalinput, r, dt);

  // The engine and clutch are consulted only for the two pull-away gears.
  Inputs in;
  in.gear = gears->gear;
  if (in.gear == 1 || in.gear == -1) {
    in.leadingBrakeTorque = leading.brakeTorque;
    in.engineRunning = Ecu->start;
    in.speedMph = Ecu->CurrentSpeed();
    in.clutchClosed = clutchs->ingage;
  }
  angularvelocity = outputSpeed(r, in);
}

void differential::describe(TypeBuilder<differential>& t) {
  t.field("rightrotors", &differential::rightrotors);
  t.field("rightwheel", &differential::rightwheel);
  t.field("leftrotors", &differential::leftrotors);
  t.field("leftwheel", &differential::leftwheel);
  t.field("finalinput", &differential::finalinput);
  t.field("gears", &differential::gears);
  t.field("Ecu", &differential::Ecu);
  t.field("clutchs", &differential::clutchs);
}
CM_REGISTER_COMPONENT(differential)

}  // namespace cm
