/*
 * Checks the wheel drive by itself on four bare wheels, the first two being the front pair and the
 * last two the rear. A test sets the wheels' rpm, calls an operation such as accelerate or brakes,
 * and reads the torques back from the wheels, which needs no frame. The rpm limiter and the easing
 * of pads and shoes do need frames: the limiter tests keep theirs too short for a physics step, so
 * the rpm stays as set. The brake flag links the two sides, because brakes sets it and the limiter
 * heeds it on later frames.
 */
#include "drivetrain/car2/carcontoller.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/physics/wheel_impl.h"
#include "support/feedback_builder.h"

namespace cm {
namespace {

// Frames this short run no physics step, so the wheels keep the rpm a test gives them.
constexpr float kNoStep = 0.004f;

struct DriveFixture {
  test::Headless h;
  carcontoller* drive = nullptr;
  audiosystem* board = nullptr;
  std::array<WheelImpl*, 4> wheels{};

  DriveFixture() {
    SceneObject& car = h.object("car");
    board = &test::addSoundBoard(h, car);
    drive = &car.addComponent<carcontoller>();
    drive->audiosystem = *board;
    // With 6 here and a top speed of 1000, a gear's limit is 1000 / (6 - gear).
    drive->totalgearsplas1 = 6;
    drive->topspeed = 1000;
    for (int i = 0; i < 4; ++i) {
      wheels[i] = &h.object("wheel " + std::to_string(i)).addComponent<WheelImpl>();
      drive->wheels.push_back(*wheels[i]);
    }
  }
  void setRpm(std::array<float, 4> rpm) {
    // omega is in rad/s, so 60 rpm is stored as 2 pi.
    for (int i = 0; i < 4; ++i) wheels[i]->omega = rpm[i] * 2 * kPi / 60;
  }
  std::array<float, 4> motor() const {
    return {wheels[0]->motorTorque, wheels[1]->motorTorque, wheels[2]->motorTorque, wheels[3]->motorTorque};
  }
  std::array<float, 4> brake() const {
    return {wheels[0]->brakeTorque, wheels[1]->brakeTorque, wheels[2]->brakeTorque, wheels[3]->brakeTorque};
  }
};

// Reverse goes through the same formula as the forward gears: 6 - (-1) = 7, which makes its limit
// about 142.9 rpm.
TEST(Car2WheelDrive, RpmLimitPerGear) {
  DriveFixture f;
  const std::pair<int, float> limits[] = {{1, 200}, {2, 250},  {3, 1000.0f / 3},
                                          {4, 500}, {5, 1000}, {-1, 1000.0f / 7}};
  for (auto [g, limit] : limits) EXPECT_FLOAT_EQ(f.drive->rpmLimit(g), limit) << "gear " << g;
}

// The torque is divided by the signed gear: 300 / 2 = 150 in second and 300 / -1 = -300 in
// reverse. A wheel's rpm is compared without its sign, so -150 is past reverse's 142.9, and a
// wheel exactly at its limit already gets nothing. Each rear wheel is judged separately.
TEST(Car2WheelDrive, AccelerateDrivesOnlyTheRearWheelsBelowTheLimit) {
  struct Case {
    const char* what;
    int gear;
    std::array<float, 4> rpm;
    float torque;
    std::array<float, 4> expected;
  };
  const Case cases[] = {
      {"neutral drives nothing", 0, {0, 0, 0, 0}, 300, {0, 0, 0, 0}},
      {"second halves the torque", 2, {10, 10, 100, 100}, 300, {0, 0, 150, 150}},
      {"a wheel at the limit gets nothing", 2, {0, 0, 250, 249}, 300, {0, 0, 0, 150}},
      {"reverse turns the torque round", -1, {0, 0, -50, 50}, 300, {0, 0, -300, -300}},
      {"limit counts either way round", -1, {0, 0, -150, 0}, 300, {0, 0, 0, -300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DriveFixture f;
    f.drive->gear = c.gear;
    f.setRpm(c.rpm);
    // A leftover value on every wheel shows that the expected zeros are written, on the front
    // wheels too.
    for (auto* w : f.wheels) w->motorTorque = 77;
    f.drive->accelerate(c.torque);
    EXPECT_EQ(f.motor(), c.expected);
  }
}

// A wheel turning slower than 2 rpm either way gets a tenth of the value, 1000 / 10 = 100. A value
// that counts as released is still passed on to the wheels unchanged.
TEST(Car2WheelDrive, BrakesHoldSlowWheelsLightlyAndSoundWhileTheFourthTurns) {
  struct Case {
    const char* what;
    float value;
    std::array<float, 4> rpm;
    std::array<float, 4> expected;
    bool applied, sound;
  };
  const Case cases[] = {
      {"a value of 1 or less counts as released",
       0.5f,
       {50, 50, 50, 50},
       {0.5f, 0.5f, 0.5f, 0.5f},
       false,
       false},
      {"a wheel under 2 rpm only needs holding",
       1000,
       {1, -1.5f, 50, 50},
       {100, 100, 1000, 1000},
       true,
       true},
      {"no sound once the fourth wheel is slow",
       1000,
       {50, 50, 50, 5},
       {1000, 1000, 1000, 1000},
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DriveFixture f;
    f.setRpm(c.rpm);
    // The sound is already on, so silence afterwards means that brakes stopped it.
    f.board->brakessound(true);
    f.drive->brakes(c.value);
    EXPECT_EQ(f.brake(), c.expected);
    EXPECT_EQ(f.drive->brakess, c.applied);
    EXPECT_EQ(f.board->brakes->isPlaying(), c.sound);
  }
}

TEST(Car2WheelDrive, LimiterBrakesEveryWheelAboveTheGearsRpm) {
  struct Case {
    const char* what;
    int gear;
    float rpm2;
    float expected;
  };
  const Case cases[] = {{"over the first-gear limit", 1, 201, 5000},
                        {"under it", 1, 199, 0},
                        {"fifth allows the top speed", 5, 999, 0},
                        {"reverse never limits", -1, 900, 0},
                        {"neutral never limits", 0, 900, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DriveFixture f;
    f.drive->gear = c.gear;
    f.setRpm({0, 0, c.rpm2, 0});
    // In the cases below the limit the expected 0 replaces this 3, so the limiter writes the brake
    // torque even when it has nothing to hold back.
    for (auto* w : f.wheels) w->brakeTorque = 3;
    f.h.frames(1, kNoStep);
    EXPECT_EQ(f.brake(), (std::array<float, 4>{c.expected, c.expected, c.expected, c.expected}));
  }
}

TEST(Car2WheelDrive, LimiterTorqueStaysWhileTheBrakesAreApplied) {
  DriveFixture f;
  f.drive->gear = 1;
  f.setRpm({50, 50, 50, 50});
  f.drive->brakes(1000);
  f.setRpm({0, 0, 201, 0});
  f.h.frames(1, kNoStep);
  // Back under the limit, but the brakes are still applied, so the limiter does not clear its
  // 5000. The release and one more frame bring the torque to 0.
  f.setRpm({0, 0, 100, 0});
  f.h.frames(1, kNoStep);
  EXPECT_EQ(f.brake(), (std::array<float, 4>{5000, 5000, 5000, 5000}));
  f.drive->brakes(0);
  f.h.frames(1, kNoStep);
  EXPECT_EQ(f.brake(), (std::array<float, 4>{0, 0, 0, 0}));
}

TEST(Car2WheelDrive, TurnSteersTheFrontPair) {
  DriveFixture f;
  f.drive->turn(-12);
  EXPECT_EQ(f.wheels[0]->steerAngle, -12);
  EXPECT_EQ(f.wheels[1]->steerAngle, -12);
  EXPECT_EQ(f.wheels[2]->steerAngle, 0);
  EXPECT_EQ(f.wheels[3]->steerAngle, 0);
}

TEST(Car2WheelDrive, PadsAndShoesFollowTheBrakes) {
  DriveFixture f;
  SceneObject& caliper = f.h.object("caliper");
  // At this scale a local offset of 1.5e-6 is 0.015 units in the world, which is why the pad
  // positions are so small.
  caliper.node().setLocalScale({1e4f, 1e4f, 1e4f});
  SceneObject& pad = f.h.object("pad");
  pad.node().setParent(&caliper.node(), false);
  pad.node().setLocalPosition({0, 2e-6f, 0});
  SceneObject& shoe = f.h.object("shoe");
  shoe.node().setLocalEulerAngles({0, 30, 0});
  f.drive->pads.push_back(pad.node());
  f.drive->shoes.push_back(shoe.node());
  f.setRpm({50, 50, 50, 50});

  f.drive->brakes(1000);
  f.h.frames(1, 0.02f);  // moves 5 x 0.02 = a tenth of the way
  // x goes from 0 towards 1.5e-6 and y from 2e-6 towards 0, so a tenth of the way gives 1.5e-7 and
  // 1.8e-6.
  EXPECT_NEAR(pad.node().localPosition().x, 1.5e-7f, 1e-10f);
  EXPECT_NEAR(pad.node().localPosition().y, 1.8e-6f, 1e-10f);
  EXPECT_NEAR(shoe.node().localEulerAngles().x, 0.75f, 1e-3f);
  f.h.seconds(3, 0.02f);
  EXPECT_NEAR(pad.node().localPosition().x, 1.5e-6f, 1e-10f);
  EXPECT_NEAR(shoe.node().localEulerAngles().x, 7.5f, 1e-3f);
  // Only the x angle follows the brakes; the shoe keeps the turn about y that it started with.
  EXPECT_NEAR(shoe.node().localEulerAngles().y, 30, 1e-3f);

  f.drive->brakes(0);
  f.h.seconds(3, 0.02f);
  EXPECT_NEAR(pad.node().localPosition().x, -1.5e-6f, 1e-10f);
  EXPECT_NEAR(shoe.node().localEulerAngles().x, 0, 1e-3f);
}

}  // namespace
}  // namespace cm
