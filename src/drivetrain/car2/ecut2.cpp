/*
 * Runs car 2's engine and passes its results to the gearbox, the wheel drive, the sounds and the
 * displays. Most controls only store state; onFrame then hands out the gear, runs the starter, the
 * stall test and the ignition test, steers, and picks the faster of the two output wheels. `start`
 * is settled by then, and contowheel (in gear) or directcon (neutral) uses it to decide where the
 * throttle goes.
 */
#include "drivetrain/car2/ecut2.h"

#include <cmath>
#include <string>

#include "platform/time.h"
#include "platform/world.h"

namespace cm {

namespace {
constexpr float kMetresPerSecondToMph = 2.2369363f;
constexpr float kMaxSteer = 30;  // degrees
}  // namespace

float ecut2::CurrentSpeed() const {
  return m_Rigidbody->velocity().length() * kMetresPerSecondToMph;
}

float ecut2::crankOmega() const {
  return cranckshaft->angularVelocity().length();
}

float ecut2::crankZ() const {
  return cranckshaft->node().localEulerAngles().z;
}

// ---- controls ----

void ecut2::startengine(bool val) {
  // Only the ignition goes off here; onFrame stops the engine when it finds the crank above 0.9
  // rad/s with the ignition off.
  if (start) {
    audiosystem->engineoffsound();
    ignition = false;
    return;
  }
  gear = 0;
  ignition = true;
  self = val;
  // Plain digits here, not the "N" the shift operations write.
  geardisp->text = std::to_string(gear);
  stardelay = time().time + 4;
}

void ecut2::accelorate(float val) {
  accelerator = val;
}
// Both brake operations pass their value on unchanged, so the value, not the operation, applies or
// releases the brakes: the wheel drive treats anything above 1 as braking.
void ecut2::brakeson(float val) {
  carwheels->brakes(val);
}
void ecut2::brakesoff(float val) {
  carwheels->brakes(val);
}
void ecut2::left(bool val) {
  steerleft = val;
}
void ecut2::right(bool val) {
  steerriight = val;
}

// The number of downgears is the top gear. At either end of the range a request only rewrites the
// label, with no shift sound.
void ecut2::gearup() {
  if (gear < gearbox->downgears.length()) {
    gear += 1;
    shifted();
  }
  writeGearLabel();
}

void ecut2::geardown() {
  if (gear != -1) {
    gear -= 1;
    shifted();
  }
  writeGearLabel();
}

void ecut2::shifted() {
  audiosystem->shift->play();
  if (clutchingaged && start) audiosystem->grind->play();
}

void ecut2::writeGearLabel() {
  if (gear >= 1)
    geardisp->text = "D" + std::to_string(gear);
  else if (gear == 0)
    geardisp->text = "N";
  else
    geardisp->text = "R" + std::to_string(gear);
}

void ecut2::clutchcon(bool val) {
  clutchingaged = val;
  clutch->ingage = val;
}

void ecut2::changecamera() {
  curentcam = curentcam >= cameras.length() - 1 ? 0 : curentcam + 1;
  for (int i = 0; i < cameras.length(); ++i) cameras[i]->setActive(i == curentcam);
}

// ---- hooks ----

void ecut2::onStart() {
  world().time().targetFrameRate = 60;
  cranckshaft->setMaxAngularVelocity(10000);
  // Needed before the first frame: onFrame hands this wheel to the gearbox and may read its rpm in
  // the stall test before it makes its own choice.
  outputcollider = leftwheel;
  clutchingaged = true;
  // Copied once, so a later change to topspeed here does not reach the wheel drive.
  carwheels->topspeed = topspeed;
  // Rest angles: directcon turns these parts about x only and takes y and z from here.
  gearuptemppos = gearbox->shaftup->node().localEulerAngles();
  for (int i = 0; i < gearbox->downgears.length(); ++i)
    gearstemppos[i] = gearbox->gearsdown[i]->node().localEulerAngles();
  ideltemppos = gearbox->idel->node().localEulerAngles();
  reversetemppos = gearbox->reverse->node().localEulerAngles();
}

void ecut2::onFrame() {
  const float dt = time().deltaTime;

  gearbox->gear = gear;
  carwheels->gear = gear;
  // This is the previous frame's choice; the new one is made after steering.
  gearbox->outcollider = outputcollider;

  hud->speeddisp(CurrentSpeed());

  fan->node().setLocalEulerAngles(cranckshaft->node().localEulerAngles() * 5);

  if (crankOmega() > 40) particlescript->spark();

  if (!start) {
    audiosystem->enginesound(crankspeed, false);
    particlescript->startsmoke(false, crankOmega());
    hud->oilsign->setActive(true);
    hud->rpmdisp(0);
  }

  if (self) {
    // Applied every frame while self is set. The ignition test below ends the cranking once the
    // crank passes 0.9 rad/s, which can happen before the delay runs out; after the delay a second
    // impulse, 20 times as large, is added.
    cranckshaft->addRelativeTorque(Vec3(0, 0, -0.05f), ForceMode::Impulse);
    audiosystem->selfsound(true);
    if (time().time > stardelay) {
      cranckshaft->addRelativeTorque(Vec3(0, 0, -1), ForceMode::Impulse);
      start = true;
      hud->oilsign->setActive(false);
    }
  }

  // Stall: first gear and reverse also stall when the car moves on locked wheels.
  bool stalls = false;
  if (gear == 1 || gear == -1) {
    // Locked means that the output wheel turns below 10 rpm while the car does more than 2.5 mph.
    // The crank may fall to 0.2 rad/s in these two gears, but only to 1 in the others. Requiring
    // start keeps the stall sounds from replaying on a stopped engine.
    stalls = clutchingaged && start &&
             ((CurrentSpeed() > 2.5f && std::fabs(outputcollider->rpm()) < 10) || crankOmega() < 0.2f);
  } else {
    stalls = clutchingaged && start && crankOmega() < 1;
  }
  if (stalls) {
    start = false;
    audiosystem->engineoffsound();
    audiosystem->selfslipsound();
  }

  // Ignition: a turning crank runs the engine while the ignition is on and
  // stops it while it is off.
  if (crankOmega() > 0.9f) {
    // Comes after the stall test, so the value it gives start is the one the rest of the frame
    // uses.
    if (ignition) {
      start = true;
      audiosystem->selfsound(false);
      hud->oilsign->setActive(false);
      self = false;
    } else {
      start = false;
      audiosystem->engineoffsound();
    }
  }

  // Both buttons held run both steps, left first.
  if (steerleft) steeringangle = lerp(steeringangle, -kMaxSteer, 3 * dt);
  if (steerriight) steeringangle = lerp(steeringangle, kMaxSteer, 3 * dt);
  if (!steerleft && !steerriight) steeringangle = lerp(steeringangle, 0, 10 * dt);
  carwheels->turn(steeringangle);

  // Equal speeds choose the right wheel.
  outputcollider = std::fabs(leftwheel->rpm()) > std::fabs(rightwheel->rpm()) ? leftwheel : rightwheel;

  if (gear != 0) {
    gearbox->contowheels();
    contowheel();
  } else {
    directcon();
    carwheels->accelerate(0);
  }

  Node& wheel = steering->node();
  const Vec3 e = wheel.localEulerAngles();
  wheel.setLocalEulerAngles(Vec3(e.x, e.y, -10 * steeringangle));
  const float z = wheel.localEulerAngles().z;
  steering1->node().setLocalEulerAngles(Vec3(0, -z, 0));
  steering2->node().setLocalEulerAngles(Vec3(0, -z, 0));
}

// Neutral: the crank runs free under the accelerator, and with the clutch
// engaged the input side of the gearbox is posed from the crank angle.
void ecut2::directcon() {
  // contowheel leaves a multiplier that depends on the gear, which must not carry over into
  // neutral.
  cranckscript->RotationMultiplier = 0;
  carwheels->accelerate(0);
  if (start) {
    // The sound and the needle follow the throttle, not the measured crank speed: an accelerator
    // of 20 reads 100.
    const float s = std::fabs(accelerator * 5);
    audiosystem->enginesound(s, true);
    hud->rpmdisp(s);
    cranckshaft->addRelativeTorque(Vec3(0, 0, -accelerator * enginefactor));
    cranckscript->RotationMultiplier = 0;
    particlescript->startsmoke(true, crankOmega());
    carwheels->accelerate(0);
  } else {
    cranckshaft->addRelativeTorque(Vec3::zero());
  }
  if (!clutchingaged) return;

  // Angles are recomputed from the crank's reported angle, not accumulated,
  // so they jump where that angle wraps past 360.
  const float cz = crankZ();
  gearbox->upshaft->RotationMultiplier = 0;
  gearbox->shaftup->node().setLocalEulerAngles(Vec3(-cz, gearuptemppos.y, gearuptemppos.z));
  for (int i = 0; i < gearbox->downgears.length(); ++i) {
    SetRotationByRPM& lay = gearbox->downgears[i].get();
    lay.RotationMultiplier = 0;
    const Vec3& rest = gearstemppos[i];
    // With the crank at 100 degrees the first gear stands at -20 and the fifth at -100.
    lay.node().setLocalEulerAngles(Vec3(cz * static_cast<float>(i + 1) / -5.0f, rest.y, rest.z));
  }
  gearbox->idel->RotationMultiplier = 0;
  gearbox->reverse->RotationMultiplier = 0;
  gearbox->idel->node().setLocalEulerAngles(Vec3(-cz, ideltemppos.y, ideltemppos.z));
  gearbox->reverse->node().setLocalEulerAngles(Vec3(-cz, reversetemppos.y, reversetemppos.z));
}

// In gear: with the clutch engaged the wheels are driven and the visible
// crank follows the output wheel; with it pressed the crank runs free.
void ecut2::contowheel() {
  if (clutchingaged) {
    cranckscript->WheelCollider = outputcollider;
    // The division is in whole numbers and comes before the cast: gear 4 gives -7, not -7.5, and
    // gear -1 gives 30.
    cranckscript->RotationMultiplier = static_cast<float>(-30 / gear);
    if (start) {
      carwheels->accelerate(accelerator * torquemultip);
      // At 600 rpm in gear 2 the reading is 200. sval closes only a small share of the gap each
      // frame, so the needle glides after a shift; it shows 0.8 of sval, here 160 once settled.
      const float reading = std::fabs(outputcollider->rpm() / (static_cast<float>(gear) * 1.5f));
      sval = lerp(sval, reading, time().deltaTime);
      audiosystem->enginesound(sval, true);
      particlescript->startsmoke(true, crankOmega());
      hud->rpmdisp(sval * 0.8f);
    } else {
      carwheels->accelerate(0);
    }
    return;
  }
  if (start) {
    cranckshaft->addRelativeTorque(Vec3(0, 0, -accelerator * enginefactor));
    cranckscript->RotationMultiplier = 0;
    const float s = std::fabs(accelerator * 5);
    audiosystem->enginesound(s, true);
    hud->rpmdisp(s);
    particlescript->startsmoke(true, crankOmega());
  } else {
    cranckshaft->addRelativeTorque(Vec3::zero());
  }
  cranckscript->RotationMultiplier = 0;
  carwheels->accelerate(0);
}

// Crank torque is reported only when the crank runs free, the same cases in which directcon and
// contowheel apply it, and without its minus sign. Unset body or wheel references are passed over.
DriveState ecut2::driveState() const {
  DriveState s;
  s.gear = gear;
  s.clutchClosed = clutchingaged;
  s.engineRunning = start;
  s.ignition = ignition;
  s.cranking = self;
  if (const Rigidbody* crank = cranckshaft.tryGet()) s.crankSpeed = crank->angularVelocity().length();
  if (const Rigidbody* body = m_Rigidbody.tryGet()) s.roadSpeed = body->velocity().length();
  for (const PhysicsWheel* w : {leftwheel.tryGet(), rightwheel.tryGet()})
    if (w) s.wheelTorque += w->motorTorque;
  if (start && (gear == 0 || !clutchingaged)) s.crankTorque = std::fabs(accelerator * enginefactor);
  return s;
}

// outputcollider is not listed, as onStart sets it and onFrame chooses it anew each frame.
void ecut2::describe(TypeBuilder<ecut2>& t) {
  t.field("audiosystem", &ecut2::audiosystem);
  t.field("topspeed", &ecut2::topspeed);
  t.field("torquemultip", &ecut2::torquemultip);
  t.field("cranckscript", &ecut2::cranckscript);
  t.field("leftwheel", &ecut2::leftwheel);
  t.field("rightwheel", &ecut2::rightwheel);
  t.field("cranckshaft", &ecut2::cranckshaft);
  t.field("gearbox", &ecut2::gearbox);
  t.field("gearstemppos", &ecut2::gearstemppos);
  t.field("enginefactor", &ecut2::enginefactor);
  t.field("carwheels", &ecut2::carwheels);
  t.field("clutch", &ecut2::clutch);
  t.field("m_Rigidbody", &ecut2::m_Rigidbody);
  t.field("fan", &ecut2::fan);
  t.field("geardisp", &ecut2::geardisp);
  t.field("steering", &ecut2::steering);
  t.field("steering1", &ecut2::steering1);
  t.field("steering2", &ecut2::steering2);
  t.field("crankspeed", &ecut2::crankspeed);
  t.field("particlescript", &ecut2::particlescript);
  t.field("cameras", &ecut2::cameras);
  t.field("hud", &ecut2::hud);
  t.op("startengine", &ecut2::startengine);
  t.op("accelorate", &ecut2::accelorate);
  t.op("brakeson", &ecut2::brakeson);
  t.op("brakesoff", &ecut2::brakesoff);
  t.op("left", &ecut2::left);
  t.op("right", &ecut2::right);
  t.op("gearup", &ecut2::gearup);
  t.op("geardown", &ecut2::geardown);
  t.op("clutchcon", &ecut2::clutchcon);
  t.op("changecamera", &ecut2::changecamera);
}
CM_REGISTER_COMPONENT(ecut2)

}  // namespace cm
