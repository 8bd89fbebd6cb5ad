/*
 * Runs car 1 from its controls: most control operations only store state, and onPhysicsStep turns
 * that state into torques, angles, sounds and display values. Each step measures the crank,
 * applies the starter, lets runOrStall decide whether the engine runs, steers, and then visits the
 * wheels one by one. The order matters, because the wheel visits act on the `start` flag settled
 * just before them. Within a visit driveWheel comes before brakeWheel, so where both write brake
 * torque, brakeWheel's value stands.
 */
#include "drivetrain/car1/ecu.h"

#include "drivetrain/car1/clutch.h"
#include "feedback/audiosystem.h"
#include "feedback/hudmanager.h"
#include "feedback/particalsystems.h"
#include "platform/time.h"
#include "platform/world.h"

namespace cm {

namespace {
constexpr float kMphPerMetrePerSecond = 2.2369363f;
constexpr float kStarterImpulse = 0.08f;  // N·m·s per physics step while cranking
constexpr float kCatchImpulse = 10;       // N·m·s once the starter delay has run out
constexpr float kStarterDelay = 2;        // s
constexpr float kNeutralHoldTorque = 1000;
constexpr float kBrakeTorque = 2000;
constexpr float kStandstillBrakeTorque = 200;
constexpr float kLimiterGain = 800;  // N·m per rpm over the gear's limit
constexpr float kLimiterMaxTorque = 40000;
constexpr float kReverseRpmLimit = -300;
const Vec3 kPadApplied{1.5e-6f, 0, 0};
}  // namespace

float ecu::CurrentSpeed() const {
  return m_Rigidbody->velocity().length() * kMphPerMetrePerSecond;
}

std::string ecu::gearLabel(int g) {
  if (g == 0) return "N";
  return (g >= 1 ? "D" : "R") + std::to_string(g);
}

void ecu::accelerator(float val) {
  acceleratevalue = val;
}
void ecu::brakes(bool val) {
  brake = val;
}
void ecu::left(bool val) {
  steerleft = val;
}
void ecu::right(bool val) {
  steerriight = val;
}

// Runs after the gear has already changed: the grind is only a sound and does not block a shift
// made with the clutch closed and the engine running.
void ecu::playGearChange() {
  audiosystem->shift->play();
  if (clutch->ingage && start) audiosystem->grind->play();
}

void ecu::gearup() {
  if (gear > 3) {
    geardisp->text = "D" + std::to_string(gear);
    return;
  }
  gear += 1;
  playGearChange();
  geardisp->text = gearLabel(gear);
}

void ecu::geardown() {
  if (gear <= -1) {
    geardisp->text = "R" + std::to_string(gear);
    return;
  }
  gear -= 1;
  playGearChange();
  geardisp->text = gearLabel(gear);
}

void ecu::startengine(bool val) {
  if (start) {
    // The next physics step finds the ignition off and stops the engine.
    audiosystem->engineoffsound();
    ignition = false;
    return;
  }
  gear = 0;
  ignition = true;
  // With val false only the ignition comes on: nothing cranks, but runOrStall still runs the
  // engine if the crank is already turning fast enough.
  self = val;
  geardisp->text = std::to_string(gear);
  stardelay = time().time + kStarterDelay;
}

void ecu::changecamera() {
  curentcam = curentcam + 1 < cameras.length() ? curentcam + 1 : 0;
  for (int i = 0; i < cameras.length(); ++i) cameras[i]->setActive(i == curentcam);
}

// Called once per wheel visited, so at the default throttle of 50 each call adds 3.33 N·m and four
// wheels make 13.3 in a step.
void ecu::conenginedirect() {
  cranck->addRelativeTorque({0, 0, acceleratevalue / 15}, ForceMode::Force);
}

// The clutch, body and wheel references are tested before use, so an unset one leaves its value at
// the default; an unset clutch reads as open.
DriveState ecu::driveState() const {
  DriveState s;
  s.gear = gear;
  s.clutchClosed = clutch && clutch->ingage;
  s.engineRunning = start;
  s.ignition = ignition;
  s.cranking = self;
  s.crankSpeed = crankspeed;
  if (const Rigidbody* body = m_Rigidbody.tryGet()) s.roadSpeed = body->velocity().length();
  for (int i = 2; i < wheels.length(); ++i)
    if (const PhysicsWheel* w = wheels[i].tryGet()) s.wheelTorque += w->motorTorque;
  // Uncoupled, the wheel loop pushes the crank once per wheel.
  if (start && (gear == 0 || !s.clutchClosed))
    s.crankTorque = static_cast<float>(wheels.length()) * acceleratevalue / 15;
  return s;
}

void ecu::showOilLight(bool on) {
  hud->oilsign->setActive(on);
}

void ecu::onStart() {
  world().time().targetFrameRate = 60;
  for (int i = 0; i < 4; ++i) engpartpos[i] = engparts[i]->node().localPosition();
}

void ecu::onPhysicsStep() {
  const float dt = time().stepTime();

  Vec3 w = cranck->angularVelocity();
  crankspeed = std::fabs(w.z) + std::fabs(w.x);

  hud->rpmdisp(crankspeed);
  hud->speeddisp(CurrentSpeed());

  if (self) {
    cranck->addRelativeTorque({0, 0, kStarterImpulse}, ForceMode::Impulse);
    audiosystem->selfsound(true);
    // Past the delay the catch impulse repeats each step until a wheel visit with the engine
    // running clears self. Setting start here is provisional: runOrStall below may clear it again,
    // as it judges the speed measured before these impulses.
    if (time().time > stardelay) {
      cranck->addRelativeTorque({0, 0, kCatchImpulse}, ForceMode::Impulse);
      start = true;
      showOilLight(false);
    }
  }

  if (crankspeed > kBackfireSpeed) particlescript->spark();

  runOrStall();
  steer(dt);
  wheels[0]->steerAngle = steeringangle;
  wheels[1]->steerAngle = steeringangle;
  for (int i = 0; i < wheels.length(); ++i) updateWheel(i, dt);

  Node& wheel = steering->node();
  Vec3 e = wheel.localEulerAngles();
  wheel.setLocalEulerAngles({e.x, e.y, -7 * steeringangle});
}

// Decided on the crank speed measured at the start of the step.
void ecu::runOrStall() {
  if (crankspeed < kStallSpeed) {
    // start still holds the earlier verdict here, so these sounds mark a running engine dying and
    // do not repeat on each step it stands still.
    if (start) {
      audiosystem->enginesound(crankspeed, false);
      showOilLight(true);
      audiosystem->engineoffsound();
      audiosystem->selfslipsound();
    }
    start = false;
    particlescript->startsmoke(false, crankspeed);
  } else if (ignition) {
    // The ignition stays on after a stall, so a crank brought back to kStallSpeed or more, for
    // instance by the wheels through the clutch, runs the engine again without the starter.
    start = true;
    particlescript->startsmoke(true, crankspeed);
    showOilLight(false);
  } else {
    start = false;
    particlescript->startsmoke(false, crankspeed);
    audiosystem->enginesound(crankspeed, false);
    showOilLight(true);
  }
}

// Left first, then right: with both held both run and nothing re-centres.
void ecu::steer(float dt) {
  // Each step covers a share of the remaining angle: from 0 with a 0.02 s step, one step to the
  // left gives 0.06 x -35 = -2.1 degrees.
  if (steerleft) steeringangle = lerp(steeringangle, -kMaxSteer, 3 * dt);
  if (steerriight) steeringangle = lerp(steeringangle, kMaxSteer, 3 * dt);
  if (!steerleft && !steerriight) steeringangle = lerp(steeringangle, 0, 10 * dt);
}

void ecu::updateWheel(int i, float dt) {
  Vec3 pos;
  Quat rot;
  wheels[i]->getWorldPose(pos, rot);
  wheelsmesh[i]->node().setPositionAndRotation(pos, rot);

  Node& part = engparts[i]->node();
  Vec3 p = part.localPosition();
  part.setLocalPosition({p.x, p.y, engpartpos[i].z});

  if (start) {
    // A running engine ends the cranking here, which is what stops the starter impulses.
    self = false;
    audiosystem->selfsound(false);
    audiosystem->enginesound(crankspeed, true);
    driveWheel(i);
  } else {
    wheels[i]->motorTorque = 0;
  }
  brakeWheel(i, dt);
}

// Each wheel keeps the last torque written to it; the order of writes here
// matters only through what each wheel holds when the step ends.
void ecu::driveWheel(int i) {
  PhysicsWheel& wheel = *wheels[i];
  // Forward torque falls with the gear: a throttle of 50 gives 50 in first and 12.5 in fourth, and
  // 0 from the gear's rpm limit up.
  if (gear >= 1 && clutch->ingage) {
    if (i >= 2)
      wheel.motorTorque = wheel.rpm() < gearLimitRpm() ? acceleratevalue / static_cast<float>(gear) : 0;
  } else if (gear <= -1 && clutch->ingage) {
    // Reverse drives the rear wheels whichever wheel is visited; as the rear
    // wheels come last, each ends the step on its own rpm test.
    if (wheel.rpm() > kReverseRpmLimit)
      wheels[clamp(i, 2, 3)]->motorTorque = -acceleratevalue;
    else
      wheel.motorTorque = 0;
  } else {
    // Uncoupled: the throttle spins the crank (once per wheel visited).
    conenginedirect();
    wheel.brakeTorque = 0;
    wheel.motorTorque = 0;
  }
}

void ecu::brakeWheel(int i, float dt) {
  PhysicsWheel& wheel = *wheels[i];
  Node& pad = *pads[i];
  // The pedal takes precedence: its return skips both the neutral hold and the limiter.
  if (brake) {
    pad.setLocalPosition(lerp(pad.localPosition(), kPadApplied, 10 * dt));
    bool turning = wheel.rpm() > 10 || wheel.rpm() < -10;
    wheel.brakeTorque = turning ? kBrakeTorque : kStandstillBrakeTorque;
    audiosystem->brakessound(turning);
    return;
  }
  pad.setLocalPosition(lerp(pad.localPosition(), Vec3::zero(), 10 * dt));
  audiosystem->brakessound(false);
  // Neutral holds the car on the front wheels. Both are written at every visit, because driveWheel
  // has just cleared the visited one if the engine runs.
  if (gear == 0) {
    wheels[1]->brakeTorque = kNeutralHoldTorque;
    wheels[0]->brakeTorque = kNeutralHoldTorque;
    return;
  }
  // The zero releases the visited wheel; in a forward gear the limiter then rewrites both rear
  // wheels, so it has to come after. With topspeed 400 in gear 2 the limit is 200 rpm: at 210 the
  // torque is 8000, at 250 it reaches the cap, and at 200 or below it is 0.
  wheel.brakeTorque = 0;
  if (gear > 0)
    for (int r : {2, 3})
      wheels[r]->brakeTorque =
          clamp((wheels[r]->rpm() - gearLimitRpm()) * kLimiterGain, 0.0f, kLimiterMaxTorque);
}

void ecu::describe(TypeBuilder<ecu>& t) {
  t.field("wheels", &ecu::wheels);
  t.field("wheelsmesh", &ecu::wheelsmesh);
  t.field("steeringangle", &ecu::steeringangle);
  t.field("steering", &ecu::steering);
  t.field("m_Rigidbody", &ecu::m_Rigidbody);
  t.field("cameras", &ecu::cameras);
  t.field("topspeed", &ecu::topspeed);
  t.field("cranck", &ecu::cranck);
  t.field("clutch", &ecu::clutch);
  t.field("acceleratevalue", &ecu::acceleratevalue);
  t.field("particlescript", &ecu::particlescript);
  t.field("engparts", &ecu::engparts);
  t.field("engpartpos", &ecu::engpartpos);
  t.field("geardisp", &ecu::geardisp);
  t.field("pads", &ecu::pads);
  t.field("audiosystem", &ecu::audiosystem);
  t.field("hud", &ecu::hud);
  t.op("accelerator", &ecu::accelerator);
  t.op("brakes", &ecu::brakes);
  t.op("left", &ecu::left);
  t.op("right", &ecu::right);
  t.op("startengine", &ecu::startengine);
  t.op("gearup", &ecu::gearup);
  t.op("geardown", &ecu::geardown);
  t.op("changecamera", &ecu::changecamera);
}
CM_REGISTER_COMPONENT(ecu)

}  // namespace cm
