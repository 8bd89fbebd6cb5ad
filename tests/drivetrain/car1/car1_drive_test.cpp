// Car 1 driven headless from its template through the controls it binds:
// starting, idling, pulling away, shifting, stalling, reversing, the speed
// limiter and switching off.
#include "support/car1_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace cm {
namespace {

using test::Car1Drive;

TEST(Car1Drive, StartKeyCranksThenRunsWithinAboutTwoSeconds) {
  Car1Drive d;
  d.run(0.5f);
  EXPECT_TRUE(d.hud->oilsign->activeSelf());
  d.hold("startkey").press();
  d.run(0.1f);
  EXPECT_TRUE(d.unit->self);
  EXPECT_FALSE(d.unit->start);
  EXPECT_TRUE(d.sounds->self->isPlaying());
  float took = d.runUntil([&] { return d.unit->start; }, 4);
  EXPECT_LE(took, 2.2f);
  d.run(0.1f);
  d.hold("startkey").release();
  EXPECT_TRUE(d.unit->start);
  EXPECT_FALSE(d.unit->self);
  EXPECT_FALSE(d.sounds->self->isPlaying());
  EXPECT_FALSE(d.hud->oilsign->activeSelf());
  EXPECT_TRUE(d.sounds->engine->isPlaying());
  EXPECT_EQ(d.h.errors(), 0) << d.h.allLog();
}

TEST(Car1Drive, IdlesInNeutralOnTheInitialThrottle) {
  Car1Drive d;
  d.run(0.5f);
  EXPECT_EQ(d.h.log().countContaining("emit"), 0);  // no piston sits in the flame trigger at rest
  d.startEngine();
  d.run(2);
  EXPECT_GT(d.h.log().countContaining("emit"), 10);  // the turning pistons set off the combustion flame
  EXPECT_TRUE(d.unit->start);
  EXPECT_GT(d.crankspeed(), 6);
  // The crank body really turns about its axis, and the car stays put.
  Quat before = d.unit->cranck->node().rotation();
  d.run(0.05f);
  EXPECT_GT(angleBetween(before, d.unit->cranck->node().rotation()), 1);
  EXPECT_LT(d.unit->CurrentSpeed(), 0.5f);
}

TEST(Car1Drive, SwitchingTheIgnitionOffStopsTheEngineOnTheNextPhysicsStep) {
  Car1Drive d;
  d.startEngine();
  d.run(1);
  d.hold("startkey").press();
  EXPECT_TRUE(d.unit->start);
  EXPECT_TRUE(d.sounds->engineoff->isPlaying());
  d.h.frames(1, Car1Drive::kStep);
  EXPECT_FALSE(d.unit->start);
  d.hold("startkey").release();
}

TEST(Car1Drive, AMinuteOfDrivingLogsNoErrors) {
  Car1Drive d(Vec3{0, 0.6f, 0}, 30);
  d.startEngine();
  d.shift("gearupbutton");
  d.throttle(350);
  d.run(5);
  for (int i = 0; i < 3; ++i) {
    d.press("gearupbutton");
    d.run(3);
  }
  d.hold("steerleft").press();
  d.run(3);
  d.hold("steerleft").release();
  d.hold("steerright").press();
  d.run(3);
  d.hold("steerright").release();
  d.press("camerabutton");
  d.hold("brakepedal").press();
  d.run(5);
  d.hold("brakepedal").release();
  d.startEngine();
  d.shift("geardownbutton", 2);
  d.run(6);
  d.shift("geardownbutton");
  d.run(6);
  d.press("camerabutton");
  d.press("camerabutton");
  d.shift("gearupbutton", 2);
  d.run(8);
  d.hold("startkey").press();
  d.hold("startkey").release();
  const float left = 60 - d.h.engine.time().time;
  d.run(std::max(left, 1.0f));
  EXPECT_EQ(d.h.errors(), 0) << d.h.allLog();
}

TEST(Car1Drive, FirstGearPullsAwayAndTheCrankFollowsTheWheels) {
  Car1Drive d;
  d.startEngine();
  d.run(1);
  d.markStart();
  d.shift("gearupbutton");
  d.throttle(300);
  d.run(1);
  const float rpmNeedle = d.hud->rpmangle, pitch = d.sounds->enginedamper, speedNeedle = d.hud->speedangle;
  d.run(2);
  EXPECT_TRUE(d.unit->start);
  EXPECT_GT(d.forwardTravel(), 5);
  EXPECT_GT(d.unit->CurrentSpeed(), 8);
  // Above the pull-away band the crank turns at 5 x 0.05 x the wheel rpm.
  const float wheelRpm = std::max(d.wheel(2).rpm(), d.wheel(3).rpm());
  EXPECT_NEAR(d.crankspeed(), 0.25f * wheelRpm, 0.1f * 0.25f * wheelRpm);
  EXPECT_GT(d.hud->rpmangle, rpmNeedle);
  EXPECT_GT(d.hud->speedangle, speedNeedle);
  EXPECT_GT(d.sounds->enginedamper, pitch);
}

// Closing the clutch in first gear gives the crank the gear train's speed.
// The differential, the gear train and the clutch must see each other's
// values of the same frame: a gear-train speed left over from the frame
// before, worked out while the clutch was open and the pull-away band off,
// would stop the crank and stall the engine whenever a physics step fell
// between the two frames: at some frame rates and not others.
TEST(Car1Drive, PullingAwayInFirstNeverStallsAtAnyFrameRate) {
  for (float frame : {1 / 120.0f, 0.009f, 0.011f, 0.014f, 0.015f, 1 / 60.0f, 0.017f, 0.019f, 0.025f, 1 / 30.0f}) {
    SCOPED_TRACE(frame);
    Car1Drive d;
    d.frameTime = frame;
    d.startEngine();
    d.run(1);
    d.hold("clutchpedal").press();
    d.run(0.3f);
    d.press("gearupbutton");
    d.run(0.2f);
    d.throttle(300);
    d.run(0.1f);
    d.hold("clutchpedal").release();
    const float stalled = d.runUntil([&] { return !d.unit->start; }, 3);
    EXPECT_GE(stalled, 3) << "stalled " << stalled << " s after the clutch came up";
    EXPECT_GT(d.unit->CurrentSpeed(), 8);
  }
}

// The wheels turn the crank the way the throttle does, so opening the clutch
// while rolling in gear leaves the throttle revving the engine, not braking it.
TEST(Car1Drive, OpeningTheClutchWhileRollingInGearLetsTheThrottleRevTheCrank) {
  Car1Drive d;
  d.startEngine();
  d.shift("gearupbutton");
  d.throttle(300);
  d.run(3);
  ASSERT_TRUE(d.unit->start);
  const float rolling = d.crankspeed();
  ASSERT_GT(rolling, 20);
  d.hold("clutchpedal").press();
  float slowest = rolling;
  for (int i = 0; i < 50; ++i) {
    d.h.frames(1, Car1Drive::kStep);
    slowest = std::min(slowest, d.crankspeed());
  }
  EXPECT_TRUE(d.unit->start);
  EXPECT_GT(slowest, 0.9f * rolling);
  EXPECT_GT(d.crankspeed(), 95);
}

TEST(Car1Drive, ShiftingWithTheClutchClosedGrindsOnEveryChange) {
  Car1Drive d;
  d.startEngine();
  d.shift("gearupbutton");
  d.throttle(400);
  d.run(4);
  for (int gear = 2; gear <= 4; ++gear) {
    d.sounds->grind->stop();
    d.sounds->shift->stop();
    d.press("gearupbutton");
    EXPECT_EQ(d.unit->gear, gear);
    EXPECT_TRUE(d.sounds->shift->isPlaying()) << "gear " << gear;
    EXPECT_TRUE(d.sounds->grind->isPlaying()) << "gear " << gear;
    d.run(1.5f);
    EXPECT_TRUE(d.unit->start) << "gear " << gear;
  }
  // With the clutch open only the shift sound plays.
  d.hold("clutchpedal").press();
  d.sounds->grind->stop();
  d.press("geardownbutton");
  EXPECT_TRUE(d.sounds->shift->isPlaying());
  EXPECT_FALSE(d.sounds->grind->isPlaying());
}

TEST(Car1Drive, BrakingToAStopInGearWithTheClutchClosedStallsTheEngine) {
  Car1Drive d;
  d.startEngine();
  d.shift("gearupbutton");
  d.throttle(300);
  d.run(2);
  ASSERT_GT(d.unit->CurrentSpeed(), 5);
  d.hold("brakepedal").press();
  float took = d.runUntil([&] { return !d.unit->start; }, 6);
  EXPECT_LT(took, 6);
  EXPECT_FALSE(d.unit->start);
  EXPECT_FALSE(d.sounds->engine->isPlaying());
  EXPECT_TRUE(d.hud->oilsign->activeSelf());
  EXPECT_TRUE(d.sounds->engineoff->isPlaying());
  EXPECT_TRUE(d.sounds->selfslip->isPlaying());
  // Played once: nothing starts them again after they end.
  d.run(2.5f);
  EXPECT_FALSE(d.sounds->engineoff->isPlaying());
  EXPECT_FALSE(d.sounds->selfslip->isPlaying());
  EXPECT_LT(d.unit->CurrentSpeed(), 0.5f);
}

TEST(Car1Drive, ReverseMovesTheCarBackwards) {
  Car1Drive d;
  d.startEngine();
  d.markStart();
  d.shift("geardownbutton");
  EXPECT_EQ(d.unit->gear, -1);
  d.throttle(300);
  d.run(3);
  EXPECT_TRUE(d.unit->start);
  EXPECT_LT(d.forwardTravel(), -2);
  EXPECT_LT(d.wheel(2).rpm(), 0);
}

TEST(Car1Drive, TheSpeedLimiterHoldsARearWheelNearItsGearsLimit) {
  Car1Drive d;
  d.startEngine();
  d.shift("gearupbutton");
  d.throttle(500);
  d.run(6);
  // The limiter brakes hard just above the limit, so the wheels dip below it
  // now and then; the car itself rolls at the limit.
  const float limit = d.unit->topspeed * 1 * 0.25f;
  float fastestWheel = 0, slowestRoad = 1e9f, fastestRoad = 0;
  for (int i = 0; i < 100; ++i) {
    d.h.frames(1, Car1Drive::kStep);
    fastestWheel = std::max({fastestWheel, d.wheel(2).rpm(), d.wheel(3).rpm()});
    const float roadRpm =
        dot(d.unit->m_Rigidbody->velocity(), d.car->node().forward()) / (2 * kPi * d.wheel(2).radius) * 60;
    slowestRoad = std::min(slowestRoad, roadRpm);
    fastestRoad = std::max(fastestRoad, roadRpm);
  }
  EXPECT_GT(fastestWheel, 0.95f * limit);
  EXPECT_LT(fastestWheel, 1.05f * limit);
  EXPECT_GT(slowestRoad, 0.9f * limit);
  EXPECT_LT(fastestRoad, 1.05f * limit);
  EXPECT_TRUE(d.unit->start);
}

TEST(Car1Drive, DrivetrainBodiesTurnAboutTheirOwnAxesAndStayMountedOnTheMovingCar) {
  Car1Drive d({0, 0.6f, 0}, 30);
  d.startEngine();
  d.shift("gearupbutton");
  d.throttle(300);
  d.run(3);
  ASSERT_GT(d.unit->CurrentSpeed(), 10);
  std::vector<Rigidbody*> bodies = {&*d.unit->cranck, &*d.box->downshaft, &*d.box->inputshaft,
                                    &*d.box->uppershaft};
  for (auto& g : d.box->upgears) bodies.push_back(&*g);
  const Vec3 axis = d.car->node().forward();
  const Vec3 carSpin = d.unit->m_Rigidbody->angularVelocity();
  for (Rigidbody* b : bodies) {
    SCOPED_TRACE(b->object().name());
    const Vec3 spin = b->angularVelocity() - carSpin;
    EXPECT_GT(spin.length(), 1);
    EXPECT_LT(cross(spin, axis).length(), 1e-3f * spin.length());
    EXPECT_LT(distance(b->node().position(), b->node().parent()->position()), 1e-4f);
  }
}

}  // namespace
}  // namespace cm
