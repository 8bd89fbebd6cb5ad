// The engine control unit's physics step on car 1's template: the torque
// each wheel holds at the end of a step, the starter and the stall, and the
// steering. The clutch, gearbox and differential are switched off so that the
// crank keeps whatever speed a test gives it.
#include <gtest/gtest.h>

#include <array>

#include "engine/physics/wheel_impl.h"
#include "feedback/particalsystems.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "support/car1_drive.h"

namespace cm {
namespace {

// Runs the whole car but lets a test dictate crank and wheel speeds. The usual order is to start
// the engine with runEngine, set the speeds, advance one step and read the wheels, because the
// unit works out its torques during the step.
class EcuStep : public ::testing::Test {
 protected:
  void SetUp() override {
    d.pedal->setEnabled(false);
    d.box->setEnabled(false);
    d.diff->setEnabled(false);
    d.run(0.2f);
  }
  // Replaces the crank's whole angular velocity with w radians per second about its own forward
  // axis; positive w is the running direction.
  void spinCrank(float w) { d.unit->cranck->setAngularVelocity(d.unit->cranck->node().forward() * w); }
  void runEngine() {
    d.unit->startengine(false);  // ignition on, no starter
    // With the ignition on, a crank turning faster than the stall speed is enough to start the
    // engine, so 40 makes it catch in one step without waiting for the starter's delay.
    spinCrank(40);
    step();
    ASSERT_TRUE(d.unit->start);
  }
  // Wheel speed is stored in radians per second, so 60 rpm becomes 2 pi. It is set on the
  // implementation class, where omega lives.
  void setRpm(int i, float rpm) { static_cast<WheelImpl&>(d.wheel(i)).omega = rpm * 2 * kPi / 60; }
  void step() { d.h.frames(1, test::Car1Drive::kStep); }

  test::Car1Drive d;
};

TEST_F(EcuStep, TorquesEachWheelHoldsAtTheEndOfAStep) {
  using Four = std::array<float, 4>;
  // The limiter's bound is topspeed x gear x 0.25 rpm, so 400 gives 100 in first and 200 in
  // second. Above it a rear wheel loses its drive and is braked with 800 per rpm of excess, up to
  // 40000: 110 rpm in first gives 8000, 140 gives 32000, and 300 would give 160000 but stops at
  // the cap. Each rear wheel is judged by its own speed.
  struct Case {
    const char* what;
    int gear;
    bool clutchClosed;
    bool brake;
    float topspeed;
    // Wheels 0 and 1 are the front pair, 2 and 3 the driven rear pair. Forward drive is the
    // throttle divided by the gear, so 50 becomes 25 in second and 12.5 in fourth. The pedal
    // brakes with 2000 above 10 rpm in either direction and with 200 at or below it, which also
    // replaces the 1000 that holds the front wheels in neutral.
    Four rpm, motor, brakeTorque;
    bool brakeSound;
  };
  // Throttle 50 throughout.
  const Case cases[] = {
      {"neutral holds the front wheels", 0, true, false, 400, {}, {}, {1000, 1000, 0, 0}, false},
      {"neutral with the clutch open", 0, false, false, 400, {}, {}, {1000, 1000, 0, 0}, false},
      {"first gear below its limit", 1, true, false, 400, {0, 0, 50, 90}, {0, 0, 50, 50}, {}, false},
      {"first gear just over its limit",
       1,
       true,
       false,
       400,
       {0, 0, 110, 90},
       {0, 0, 0, 50},
       {0, 0, 8000, 0},
       false},
      {"second gear, limiter at its bound",
       2,
       true,
       false,
       400,
       {0, 0, 250, 250},
       {},
       {0, 0, 40000, 40000},
       false},
      // A downshift at speed: far over the new limit, the brake stops at its cap
      // rather than locking the rear wheels.
      {"downshift into first at speed",
       1,
       true,
       false,
       400,
       {0, 0, 300, 140},
       {0, 0, 0, 0},
       {0, 0, 40000, 32000},
       false},
      {"fourth gear divides the throttle",
       4,
       true,
       false,
       1200,
       {0, 0, 100, 100},
       {0, 0, 12.5f, 12.5f},
       {},
       false},
      {"clutch open in gear: no drive, limiter",
       2,
       false,
       false,
       400,
       {0, 0, 250, 100},
       {},
       {0, 0, 40000, 0},
       false},
      {"reverse: the whole throttle backwards",
       -1,
       true,
       false,
       400,
       {0, 0, -100, 0},
       {0, 0, -50, -50},
       {},
       false},
      {"reverse past -300 rpm", -1, true, false, 400, {0, 0, -350, -100}, {0, 0, 0, -50}, {}, false},
      {"braking turning wheels",
       2,
       true,
       true,
       1200,
       {50, -50, 11, -11},
       {0, 0, 25, 25},
       {2000, 2000, 2000, 2000},
       true},
      {"braking nearly stopped wheels",
       0,
       true,
       true,
       1200,
       {10, -10, 5, 0},
       {},
       {200, 200, 200, 200},
       false},
  };
  runEngine();
  // The cases share one running car, so each sets the gear, clutch, brake, top speed and wheel
  // speeds afresh; a value left out would carry over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d.unit->gear = c.gear;
    d.pedal->ingagecon(c.clutchClosed);
    d.unit->brakes(c.brake);
    d.unit->topspeed = c.topspeed;
    for (int i = 0; i < 4; ++i) setRpm(i, c.rpm[i]);
    // Restores the crank before each step, so that drag over the many cases cannot bring it down
    // to a stall, which would change the torques.
    spinCrank(40);
    step();
    ASSERT_TRUE(d.unit->start);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(d.wheel(i).motorTorque, c.motor[i], 1e-3f) << "wheel " << i;
      // The tolerance is wider than for the motor torque because the limiter multiplies small
      // errors: at 800 per rpm, 0.001 rpm already shifts the brake by 0.8.
      EXPECT_NEAR(d.wheel(i).brakeTorque, c.brakeTorque[i], 1) << "wheel " << i;
    }
    EXPECT_EQ(d.sounds->brakes->isPlaying(), c.brakeSound);
  }
}

TEST_F(EcuStep, NoThrottleGivesNoTorqueAndTheInitialThrottleTurnsTheCrank) {
  runEngine();
  d.throttle(0);
  d.unit->gear = 1;
  step();
  EXPECT_EQ(d.wheel(2).motorTorque, 0);
  EXPECT_EQ(d.wheel(3).motorTorque, 0);

  // Neutral takes the wheels out of the picture. A crank speed of 20 lies well above the stall
  // speed, so half a second of drag slows the engine without stopping it.
  d.unit->gear = 0;
  spinCrank(20);
  d.run(0.5f);
  EXPECT_LT(d.unit->crankspeed, 20);  // drag alone
  d.throttle(50);
  d.run(0.5f);
  EXPECT_GT(d.unit->crankspeed, 20);
}

TEST_F(EcuStep, ReleasingTheKeyBeforeTheCatchLeavesTheIgnitionOnAndAPushStartsIt) {
  d.unit->startengine(true);
  d.run(0.1f);
  // Makes sure the starter has not yet brought the crank to a speed at which the engine would
  // catch, or the release would come too late for this test.
  ASSERT_LT(d.unit->crankspeed, ecu::kStallSpeed);
  d.unit->startengine(false);
  // Takes away the spin the starter already gave, so that nothing but a later push can start the
  // engine.
  spinCrank(0);
  d.run(2.5f);  // past the starter's delay
  EXPECT_FALSE(d.unit->start);
  EXPECT_FALSE(d.unit->self);
  EXPECT_TRUE(d.unit->ignitionOn());

  spinCrank(10);  // as the closed clutch would from the rolling car
  step();
  EXPECT_TRUE(d.unit->start);
  EXPECT_FALSE(d.sounds->self->isPlaying());
}

// After the delay the starter gives the crank a catch impulse, but the loop wipes it out before
// the next step, which then finds a crank too slow to run and stalls. The key is still held, so
// self stays true and the starter tries again.
TEST_F(EcuStep, CrankingPastTheDelayWithAStuckCrankTakesEachCatchAsAStall) {
  d.unit->startengine(true);
  for (int i = 0; i < 110; ++i) {  // 2.2 s, past the delay, with the crank held still
    spinCrank(0);
    step();
  }
  EXPECT_FALSE(d.unit->start);
  EXPECT_TRUE(d.unit->self);
  EXPECT_TRUE(d.sounds->engineoff->isPlaying());
  EXPECT_TRUE(d.sounds->selfslip->isPlaying());
  EXPECT_TRUE(d.hud->oilsign->activeSelf());
  // Let go, the last catch impulse has the crank turning: the next step runs.
  step();
  EXPECT_TRUE(d.unit->start);
  // The starter is checked one step after the catch, when the unit has seen the engine running.
  step();
  EXPECT_FALSE(d.unit->self);
}

TEST_F(EcuStep, ARunningEngineBelowSixRadiansPerSecondStalls) {
  runEngine();
  // Gives the engine sound and the oil sign time to reach their running state, so that the checks
  // after the stall show a real change.
  d.run(0.2f);
  ASSERT_TRUE(d.sounds->engine->isPlaying());
  ASSERT_FALSE(d.hud->oilsign->activeSelf());
  // Half the stall speed of 6, and a single step must be enough to notice it.
  spinCrank(3);
  step();
  EXPECT_FALSE(d.unit->start);
  EXPECT_FALSE(d.sounds->engine->isPlaying());
  EXPECT_TRUE(d.hud->oilsign->activeSelf());
  EXPECT_TRUE(d.sounds->engineoff->isPlaying());
  EXPECT_TRUE(d.sounds->selfslip->isPlaying());
  EXPECT_FALSE(d.car->findComponent<particalsystems>()->smoke1->isEmitting());
}

// Steering eases towards its target over several frames, so each check first waits long enough for
// it to settle. Left is negative, and the lock is 35 degrees on either side.
TEST_F(EcuStep, SteeringEasesToItsLockAndBackAndTurnsTheSteeringWheel) {
  d.hold("steerleft").press();
  d.run(2);
  EXPECT_NEAR(d.unit->steeringangle, -35, 0.5f);
  EXPECT_NEAR(d.wheel(0).steerAngle, d.unit->steeringangle, 1e-4f);
  EXPECT_NEAR(d.wheel(1).steerAngle, d.unit->steeringangle, 1e-4f);
  // The steering wheel turns 7 times as far the other way: -35 at the road wheels makes 245
  // degrees. Comparing through deltaAngle keeps a reading that differs by a full turn from
  // failing.
  EXPECT_NEAR(deltaAngle(d.unit->steering->node().localEulerAngles().z, -7 * d.unit->steeringangle), 0, 0.1f);
  d.hold("steerleft").release();
  d.hold("steerright").press();
  // Goes from one lock straight to the other, 70 degrees in all, within the same two seconds.
  d.run(2);
  EXPECT_NEAR(d.unit->steeringangle, 35, 0.5f);
  d.hold("steerright").release();
  d.run(1);
  EXPECT_NEAR(d.unit->steeringangle, 0, 0.01f);
}

TEST_F(EcuStep, BrakePadsSlideOutWhileBraking) {
  d.hold("brakepedal").press();
  d.run(1);
  // The travel is tiny, so the tolerance has to be too: 1e-8 is under one percent of 1.5e-6 and
  // still tells a pad that moved from one at rest.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(d.unit->pads[i]->localPosition().x, 1.5e-6f, 1e-8f) << "pad " << i;
  d.hold("brakepedal").release();
  d.run(1);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(d.unit->pads[i]->localPosition().x, 0, 1e-8f) << "pad " << i;
}

}  // namespace
}  // namespace cm
