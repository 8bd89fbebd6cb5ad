// Car 1 driven headless from its template through the controls it binds:
// starting, idling, pulling away, shifting, stalling, reversing, the speed
// limiter and switching off.
#include "support/car1_drive.h"

#include <gtest/gtest.h>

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
  d.startEngine();
  d.run(2);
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

}  // namespace
}  // namespace cm
