#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/test_car.h"
#include "support/test_track.h"

namespace cm {
namespace {

constexpr float kG = 9.81f;

float compression(const WheelImpl& w) {
  return w.suspensionDistance - w.length;
}

float roadRpm(float speed, float radius) {
  return speed / (2 * kPi * radius) * 60;
}

struct Track : ::testing::Test {
  test::Headless h;
  void SetUp() override { test::buildTestTrack(h); }
};

// The static compression is the target point plus the load (m·g/4 with the
// centre of mass in the middle) over the spring rate; afterwards the parked
// car does not creep or shake, at every step length.
TEST(Wheel, SettlesAtTheCompressionItsSpringsPredictAndStaysPut) {
  for (float dt : {0.004f, 0.02f, 0.04f}) {
    SCOPED_TRACE(dt);
    test::Headless h;
    h.engine.time().fixedDeltaTime = dt;
    test::buildTestTrack(h);
    test::TestCar car = test::buildTestCar(h, {0, 0, 0});
    h.seconds(3, dt);
    const float expected =
        car.setup.targetPosition * car.setup.suspensionDistance + car.setup.mass * kG / 4 / car.setup.spring;
    for (WheelImpl* w : car.wheels) {
      EXPECT_TRUE(w->isGrounded());
      EXPECT_NEAR(compression(*w), expected, 0.1f * expected);
      // The wheel's pose sits one radius above its contact, under its strut.
      WheelHit hit;
      ASSERT_TRUE(w->getGroundHit(hit));
      Vec3 p;
      Quat r;
      w->getWorldPose(p, r);
      EXPECT_NEAR(p.y - hit.point.y, w->radius, 1e-4f);
      EXPECT_NEAR(p.x, w->node().position().x, 1e-4f);
      EXPECT_NEAR(hit.force, car.setup.mass * kG / 4, 0.01f * hit.force);
    }
    const Vec3 start = car.position();
    h.seconds(10, dt);
    EXPECT_LT(distance(start, car.position()), 0.01f);
    EXPECT_LT(car.body->angularVelocity().length(), 1e-3f);
  }
}

// Springs far stiffer than a step of 0.02 s could follow explicitly (16 Hz per
// corner): solved implicitly, the car still settles, and a jolt dies away
// instead of throwing it into the air.
TEST(Wheel, AVeryStiffSuspensionStaysStable) {
  test::Headless h;
  h.engine.time().fixedDeltaTime = 0.02f;
  test::buildTestTrack(h);
  test::TestCarSetup stiff;
  stiff.spring = 3e6f;
  test::TestCar car = test::buildTestCar(h, {0, 0, 0}, 0, stiff);
  h.seconds(3, 0.02f);
  const float rest = car.position().y;
  car.body->setVelocity({0, -1, 0});
  float highest = rest;
  for (int f = 0; f < 75; ++f) {
    h.frames(1, 0.02f);
    highest = std::max(highest, car.position().y);
  }
  EXPECT_LT(highest - rest, 0.005f);
  EXPECT_NEAR(car.position().y, rest, 1e-3f);
}

TEST(Wheel, HeldByItsBrakesOnATenDegreeSlope) {
  for (float dt : {0.01f, 0.02f, 0.04f}) {
    SCOPED_TRACE(dt);
    test::Headless h;
    h.engine.time().fixedDeltaTime = dt;
    test::buildTestTrack(h);
    // Facing uphill, pitched with the slope.
    test::TestCar car =
        test::buildTestCar(h, test::TestTrack::slopePoint(20), 0, {}, -test::TestTrack::slopeDegrees);
    car.brake(2000);
    h.seconds(3, dt);
    const Vec3 start = car.position();
    h.seconds(10, dt);
    EXPECT_LT(distance(start, car.position()), 0.01f);
    for (WheelImpl* w : car.wheels) EXPECT_EQ(w->rpm(), 0);
  }
}

// Two driven wheels with torque T push the car with 2T/r, shared by the body
// and the four wheels' inertia; while the tyres hold, wheel rpm is road rpm.
TEST_F(Track, MotorTorqueAcceleratesAtTwoTOverRMAndWheelsRollAtRoadSpeed) {
  test::TestCar car = test::buildTestCar(h, {0, 0, -50});
  h.seconds(2, 0.02f);
  const float T = 400;
  car.drive(T);
  h.seconds(2, 0.02f);
  const float a = car.forwardSpeed() / 2;
  EXPECT_NEAR(a, 2 * T / (car.setup.radius * car.setup.mass), 0.05f * a);
  for (WheelImpl* w : car.wheels) {
    EXPECT_NEAR(w->rpm(), roadRpm(car.forwardSpeed(), w->radius), 0.03f * w->rpm());
    WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    EXPECT_LT(std::fabs(hit.forwardSlip), 0.6f);
  }
  // The wheel's pose turns the way it rolls: about the car's right axis, top towards forward.
  Vec3 p0, p1;
  Quat r0, r1;
  car.wheels[0]->getWorldPose(p0, r0);
  h.frames(1, 0.02f);
  car.wheels[0]->getWorldPose(p1, r1);
  Quat turn = r1 * r0.inverse();
  Vec3 axis = Vec3{turn.x, turn.y, turn.z} * (turn.w < 0 ? -1.0f : 1.0f);
  EXPECT_GT(dot(axis, car.object->node().right()), 0);
}

// Locked wheels slide at the friction curve's asymptote: deceleration μ·g.
TEST_F(Track, StrongBrakesLockTheWheelsAndStopAtMuG) {
  test::TestCar car = test::buildTestCar(h, {0, 0, -100});
  h.seconds(2, 0.02f);
  car.body->setVelocity({0, 0, 20});
  h.seconds(0.5f, 0.02f);
  const float v0 = car.forwardSpeed();
  car.brake(5000);
  h.frames(25, 0.02f);
  for (WheelImpl* w : car.wheels) {
    EXPECT_EQ(w->rpm(), 0);
    WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    EXPECT_LE(hit.forwardSlip, -0.6f);
  }
  const float mu = car.setup.forwardFriction.asymptoteValue;
  EXPECT_NEAR((v0 - car.forwardSpeed()) / 0.5f, mu * kG, 0.1f * mu * kG);
  h.seconds(5, 0.02f);
  EXPECT_LT(std::fabs(car.forwardSpeed()), 0.01f);
  // Stopped under brake torque: rpm stays exactly 0, no oscillation.
  for (int f = 0; f < 50; ++f) {
    h.frames(1, 0.02f);
    for (WheelImpl* w : car.wheels) ASSERT_EQ(w->rpm(), 0);
  }
}

// In the air, from either spin direction (after a reset lifts the car, the
// rear wheels may still turn backwards).
TEST_F(Track, BrakeStopsASpinningWheelButNeverReversesIt) {
  test::TestCar car = test::buildTestCar(h, {0, 0, 0});
  car.object->node().setPosition({0, 5, 0});
  car.body->useGravity = false;
  car.body->setVelocity({});
  h.frames(1, 0.02f);
  for (float direction : {1.0f, -1.0f}) {
    SCOPED_TRACE(direction);
    WheelImpl& w = *car.wheels[2];
    EXPECT_FALSE(w.isGrounded());
    w.brakeTorque = 0;
    w.omega = 0;
    // In the air a wheel spins up under motor torque alone: Δω = T·t / I.
    w.motorTorque = 100 * direction;
    h.seconds(1, 0.02f);
    EXPECT_NEAR(w.omega, w.motorTorque * 1.0f / w.inertia(), 0.03f * std::fabs(w.omega));
    w.motorTorque = 0;
    const float spinning = w.omega;
    // Each step takes 0.4 of the spin: 0.6, 0.2, then a step that would
    // overshoot to -0.2 stops it instead. Every frame is read, as a brake that
    // reverses the wheel swings it through 0 and back.
    w.brakeTorque = 0.4f * std::fabs(spinning) * w.inertia() / 0.02f;
    const float expected[] = {0.6f, 0.2f, 0, 0, 0, 0};
    for (float fraction : expected) {
      h.frames(1, 0.02f);
      EXPECT_NEAR(w.omega, fraction * spinning, 1e-3f * std::fabs(spinning));
    }
    EXPECT_EQ(w.omega, 0);
  }
}

TEST_F(Track, ASteeredCarTurnsAndHardCorneringSlipsSideways) {
  test::TestCar car = test::buildTestCar(h, {0, 0, -60});
  h.seconds(2, 0.02f);
  car.body->setVelocity({0, 0, 8});
  h.seconds(0.5f, 0.02f);
  car.steer(15);  // to the right
  h.seconds(1, 0.02f);
  EXPECT_GT(car.position().x, 0.5f);
  for (WheelImpl* w : car.wheels) EXPECT_LT(std::fabs(w->hit.sidewaysSlip), 0.6f);  // a gentle turn: no skid
  EXPECT_GT(car.body->angularVelocity().y, 0.1f);  // +y turns forward towards right

  test::TestCar fast = test::buildTestCar(h, {-60, 0, -60});
  h.seconds(2, 0.02f);
  fast.body->setVelocity({0, 0, 25});
  h.seconds(0.3f, 0.02f);
  fast.steer(35);
  float maxSide = 0;
  for (int f = 0; f < 30; ++f) {
    h.frames(1, 0.02f);
    for (WheelImpl* w : fast.wheels) {
      WheelHit hit;
      if (w->getGroundHit(hit)) maxSide = std::max(maxSide, std::fabs(hit.sidewaysSlip));
    }
  }
  EXPECT_GE(maxSide, 0.6f);
}

// Springs far too soft for the car: dropped from a metre, it lands hard on its
// bump stops, and the stops push the wheels back out of the ground rather than
// leaving them sunk where the landing step put them.
TEST_F(Track, WheelsLandingOnTheirBumpStopsDoNotStaySunkInTheGround) {
  test::TestCarSetup soft;
  soft.spring = 1000;  // static load ≈ 2.9 m of compression, far beyond the travel
  soft.damper = 100;
  test::TestCar car = test::buildTestCar(h, {0, 1, 0}, 0, soft);
  h.seconds(3, 0.02f);
  for (WheelImpl* w : car.wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    EXPECT_EQ(w->length, 0);  // on the stop
    Vec3 top = w->node().position();
    EXPECT_NEAR(top.y - hit.point.y, soft.radius, 2e-3f);
  }
}

// Lifted a few centimetres beyond the reach of its struts (travel plus
// radius) or well clear of the ground, a wheel finds nothing under it.
TEST_F(Track, ALiftedWheelIsNotGroundedAndHangsAtFullTravel) {
  test::TestCar car = test::buildTestCar(h, {0, 0, 0});
  h.seconds(2, 0.02f);
  for (float clear : {0.05f, 2.0f}) {
    SCOPED_TRACE(clear);
    car.object->node().setPosition({0, car.touchHeight() + clear, 0});
    car.body->setVelocity({});
    h.frames(1, 0.02f);
    for (WheelImpl* w : car.wheels) {
      EXPECT_FALSE(w->isGrounded());
      WheelHit hit;
      EXPECT_FALSE(w->getGroundHit(hit));
      Vec3 p;
      Quat r;
      w->getWorldPose(p, r);
      EXPECT_NEAR(w->node().position().y - p.y, w->suspensionDistance, 1e-4f);
    }
  }
}

// A stand moved by its node carries the parked car: the tyres hold on the
// moving ground and do not turn relative to it.
TEST(Wheel, ACarOnAMovingStandIsCarriedWithoutTurningItsWheels) {
  test::Headless h;
  SceneObject& stand = h.object("stand", {0, -0.5f, 0});
  stand.addComponent<BoxCollider>().size = {6, 1, 8};
  stand.addComponent<RigidbodyImpl>().isKinematic = true;
  test::TestCar car = test::buildTestCar(h, {0, 0, 0});
  h.seconds(2, 0.02f);
  const float x0 = car.position().x;
  for (int f = 0; f < 100; ++f) {
    stand.node().translate({0.02f, 0, 0});  // 1 m/s to the side
    h.frames(1, 0.02f);
  }
  EXPECT_NEAR(car.position().x - x0, 2.0f, 0.05f);
  EXPECT_NEAR(car.body->velocity().x, 1.0f, 0.05f);
  for (WheelImpl* w : car.wheels) EXPECT_LT(std::fabs(w->rpm()), 0.5f);
}

TEST_F(Track, SameInputsGiveTheSameDriveBitForBit) {
  auto run = [] {
    test::Headless h;
    test::buildTestTrack(h);
    test::TestCar car = test::buildTestCar(h, {test::TestTrack::bumpsX, 0, 0});
    std::vector<float> out;
    car.drive(600);
    for (int f = 0; f < 300; ++f) {
      car.steer(f > 150 ? 20.0f : 0.0f);
      h.frames(1, 1.0f / 60);
      Vec3 p = car.position();
      out.insert(out.end(), {p.x, p.y, p.z, car.wheels[0]->rpm(), car.wheels[2]->hit.forwardSlip});
    }
    return out;
  };
  std::vector<float> a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
}

}  // namespace
}  // namespace cm
