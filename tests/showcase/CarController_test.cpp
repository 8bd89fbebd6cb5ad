// The showcase car's ramps from the input axes and the torques and steer
// angles they put on real physics wheels.
#include "showcase/CarController.h"

#include <gtest/gtest.h>

#include "platform/input.h"
#include "support/showcase_builder.h"
#include "support/test_car.h"

namespace cm {
namespace {

// The tests set input axes and buttons, step frames and check two stages: the ramped values
// CurrentAcceleration, CurrentBrake and CurrentSteer, and the torques and angles that reach the
// wheels. A frame's ramp gets to the wheels in the physics step of the following frame, so checks
// on wheels run one frame more than checks on ramps. CarFixture builds the car and its controller,
// which stays disabled until a test sets Enable.
constexpr float kDt = 1.0f / 60.0f;

// A test car whose rear wheels drive and front wheels steer; the front left
// wheel also drives, with a different brake factor in each list.
struct CarFixture {
  // Members are initialised in the order they are declared, and each one here uses those before
  // it: the car needs the engine, the controller needs both.
  test::Headless h;
  test::TestCar car = test::buildTestCar(h, {0, 0, 0});
  // Each entry holds a wheel, its brake factor and its largest steer angle. The angle has no
  // effect in the driving list: wheels[2] stays at 0 when the car steers.
  CarController& cc =
      test::addCarController(h, *car.object, {0, -0.2f, 0.1f},
                             {{car.wheels[2], 1, 25}, {car.wheels[3], 0.5f, 25}, {car.wheels[0], 2, 25}},
                             {{car.wheels[0], 0.25f, 25}, {car.wheels[1], 1, 30}});
  Input& in() { return h.engine.input(); }
  void axes(float v, float hz) {
    in().axes["Vertical"] = v;
    in().axes["Horizontal"] = hz;
  }
};

TEST(CarController, CreationPutsTheCentreOfMassOnTheMarkerAndStartsDisabled) {
  CarFixture f;
  EXPECT_FALSE(f.cc.Enable);
  EXPECT_EQ(f.car.body->centerOfMass(), (Vec3{0, -0.2f, 0.1f}));
  EXPECT_EQ(f.cc.RB.tryGet(), f.car.body);
}

TEST(CarController, ThrottleRampsToFullInOneSecondOfGameTime) {
  CarFixture f;
  f.cc.Enable = true;
  f.axes(1, 0);
  f.h.frames(30, kDt);
  EXPECT_NEAR(f.cc.CurrentAcceleration, 0.5f, 1e-4f);
  // One frame more than the 60 a full ramp needs absorbs rounding, so the capped value can be
  // compared exactly.
  f.h.frames(31, kDt);
  EXPECT_EQ(f.cc.CurrentAcceleration, 1.0f);
  EXPECT_EQ(f.cc.CurrentBrake, 0.0f);
  f.h.frames(1, kDt);  // the physics step of the next frame applies it
  // Motor torque ignores the entry's brake factor: wheels with factors 1, 0.5 and 2 all get the
  // full 1500.
  EXPECT_EQ(f.car.wheels[2]->motorTorque, 1500.0f);
  EXPECT_EQ(f.car.wheels[3]->motorTorque, 1500.0f);
  EXPECT_EQ(f.car.wheels[0]->motorTorque, 1500.0f);
  EXPECT_EQ(f.car.wheels[1]->motorTorque, 0.0f) << "a steering-only wheel gets no motor torque";
  for (auto* w : f.car.wheels) EXPECT_EQ(w->brakeTorque, 0.0f);
}

TEST(CarController, DisabledOrJumpBrakesToFullInTwoSecondsWithoutThrottle) {
  struct Case {
    const char* name;
    bool enabled, jump;
  };
  for (Case c : {Case{"disabled", false, false}, Case{"jump held", true, true}}) {
    SCOPED_TRACE(c.name);
    CarFixture f;
    f.cc.Enable = c.enabled;
    // Starting from 0.8 tells a drop from a ramp: ramping down at the throttle's rate would still
    // leave about 0.78 after one frame.
    f.cc.CurrentAcceleration = 0.8f;
    if (c.jump) f.in().buttonsHeld.insert("Jump");
    f.axes(1, 0);
    f.h.frames(1, kDt);
    EXPECT_EQ(f.cc.CurrentAcceleration, 0.0f) << "throttle drops at once";
    f.h.frames(1, kDt);
    EXPECT_EQ(f.car.wheels[2]->motorTorque, 0.0f);
    f.h.frames(60, kDt);
    // By now 62 frames have passed, so at half a unit per second the brake stands at 62 / 60 * 0.5
    // = 0.517. The next 62 frames take it past the 120 that full braking needs.
    EXPECT_NEAR(f.cc.CurrentBrake, 62 * kDt * 0.5f, 1e-4f);
    f.h.frames(62, kDt);
    EXPECT_EQ(f.cc.CurrentBrake, 1.0f);
    EXPECT_EQ(f.car.wheels[2]->brakeTorque, 500.0f);
    EXPECT_EQ(f.car.wheels[3]->brakeTorque, 250.0f);
    // Full braking is 500 times the factor. The driving list would give this wheel 500 * 2 = 1000,
    // and the steering list, applied after it, overwrites that with 500 * 0.25 = 125. Swapping the
    // two passes would change the result.
    EXPECT_EQ(f.car.wheels[0]->brakeTorque, 125.0f)
        << "a wheel in both lists ends with its steering entry's brake";
    EXPECT_EQ(f.car.wheels[1]->brakeTorque, 500.0f);
  }
}

TEST(CarController, ReleasingJumpDropsTheBrakeAtOnceAndTheThrottleRampsFromZero) {
  CarFixture f;
  f.cc.Enable = true;
  f.axes(1, 0);
  f.in().buttonsHeld.insert("Jump");
  f.h.frames(120, kDt);
  ASSERT_GT(f.cc.CurrentBrake, 0.9f);
  f.in().buttonsHeld.erase("Jump");
  f.h.frames(1, kDt);
  EXPECT_EQ(f.cc.CurrentBrake, 0.0f);
  // Throttle was held at zero while the button was down, so one frame later it has made just one
  // step of 1/60.
  EXPECT_NEAR(f.cc.CurrentAcceleration, kDt, 1e-6f);
}

TEST(CarController, SteeringReachesFullInATenthOfASecondAndADisabledCarKeepsIt) {
  CarFixture f;
  f.cc.Enable = true;
  f.axes(0, -1);
  // Steering moves at 10 units per second: three frames give 0.5, and seven would give 1.17 but
  // for the cap at the axis value.
  f.h.frames(3, kDt);
  EXPECT_NEAR(f.cc.CurrentSteer, -0.5f, 1e-5f);
  f.h.frames(4, kDt);
  EXPECT_EQ(f.cc.CurrentSteer, -1.0f);
  f.h.frames(1, kDt);
  EXPECT_EQ(f.car.wheels[0]->steerAngle, -25.0f);
  EXPECT_EQ(f.car.wheels[1]->steerAngle, -30.0f);
  EXPECT_EQ(f.car.wheels[2]->steerAngle, 0.0f);

  f.cc.Enable = false;
  f.axes(0, 1);
  f.h.frames(30, kDt);
  // Thirty frames of opposite axis would have swung the wheels right over; a disabled car skips
  // the steering ramp altogether.
  EXPECT_EQ(f.cc.CurrentSteer, -1.0f);
}

TEST(CarController, RampsStandStillAtTimeScaleZero) {
  CarFixture f;
  f.cc.Enable = true;
  f.axes(1, 1);
  // Six frames bring the throttle to only 0.1, well short of full, so a ramp that kept running
  // would show.
  f.h.frames(6, kDt);
  const float accel = f.cc.CurrentAcceleration, steer = f.cc.CurrentSteer;
  f.h.engine.time().timeScale = 0;
  f.h.frames(30, kDt);
  EXPECT_EQ(f.cc.CurrentAcceleration, accel);
  EXPECT_EQ(f.cc.CurrentSteer, steer);
}

TEST(CarController, AMissingWheelEndsTheStepWithAnErrorNamingTheList) {
  CarFixture f;
  // An empty entry has no wheel to put torque on. The error comes from the physics step, hence the
  // two frames, and its count may depend on how many steps run, hence the check for at least one.
  f.cc.DrivingWheels.push_back({});
  f.h.frames(2, kDt);
  EXPECT_GE(f.h.errors(), 1);
  EXPECT_NE(f.h.allLog().find("DrivingWheels"), std::string::npos) << f.h.allLog();
}

}  // namespace
}  // namespace cm
