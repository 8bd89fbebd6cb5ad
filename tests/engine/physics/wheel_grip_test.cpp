// The tyre's grip limits: the friction curve's stiffness scales both the grip
// a holding tyre can give and what a sliding one keeps, and a tyre that slides
// along its rolling direction (locked or spinning) gives up side grip, so that
// the car as a whole never pulls more than μ·g.
#include <gtest/gtest.h>

#include <cmath>

#include "support/test_car.h"
#include "support/test_track.h"

namespace cm {
namespace {

constexpr float kG = 9.81f;
constexpr float kStep = 0.02f;  // one physics step per frame

// Horizontal acceleration of the body over one frame, in g.
float horizontalG(Vec3 before, Vec3 after) {
  Vec3 a = (after - before) / kStep;
  return std::sqrt(a.x * a.x + a.z * a.z) / kG;
}

// A braked car pushed with 0.3·m·g holds while the curve's peak (1 × stiffness)
// exceeds 0.3 and slides otherwise; locked wheels slide at the forward
// asymptote (0.5 × stiffness) times g.
TEST(WheelGrip, FrictionStiffnessScalesHoldingAndSlidingGrip) {
  for (float stiffness : {0.15f, 1.0f, 2.0f}) {
    SCOPED_TRACE(stiffness);
    test::Headless h;
    test::buildTestTrack(h);
    test::TestCarSetup setup;
    setup.forwardFriction.stiffness = stiffness;
    setup.sidewaysFriction.stiffness = stiffness;
    test::TestCar ahead = test::buildTestCar(h, {-40, 0, -100}, 0, setup);
    test::TestCar aside = test::buildTestCar(h, {0, 0, -100}, 0, setup);
    test::TestCar locked = test::buildTestCar(h, {40, 0, -150}, 0, setup);
    h.seconds(2, kStep);
    for (const test::TestCar* car : {&ahead, &aside, &locked}) car->brake(5000);
    locked.brake(0);
    locked.body->setVelocity({0, 0, 20});
    h.seconds(0.5f, kStep);

    const bool holds = setup.forwardFriction.extremumValue * stiffness > 0.3f;
    const Vec3 aheadAt = ahead.position(), asideAt = aside.position();
    const float push = 0.3f * setup.mass * kG;
    locked.brake(5000);
    const float v0 = locked.forwardSpeed();
    for (int f = 0; f < 50; ++f) {
      ahead.body->addForce(ahead.object->node().forward() * push);
      aside.body->addForce(aside.object->node().right() * push);
      h.frames(1, kStep);
      if (f == 24) {
        const float mu = setup.forwardFriction.asymptoteValue * stiffness;
        EXPECT_NEAR((v0 - locked.forwardSpeed()) / 0.5f, mu * kG, 0.1f * mu * kG) << "locked wheels";
      }
    }
    for (float moved : {distance(aheadAt, ahead.position()), distance(asideAt, aside.position())}) {
      if (holds)
        EXPECT_LT(moved, 0.01f);
      else
        EXPECT_GT(moved, 0.5f);
    }
    // Sliding to its right, the contact patches read a positive sideways slip.
    if (!holds) {
      for (WheelImpl* w : aside.wheels) EXPECT_GT(w->hit.sidewaysSlip, 0.6f);
    }
  }
}

// Cornering at the side grip limit, then locking the brakes or spinning the
// rear wheels: each tyre's forward and side forces share one friction circle
// (μ 1 both ways here), so the car never pulls more than 1 g, and spinning
// rear tyres let the tail step out.
TEST(WheelGrip, BrakingOrAcceleratingAtTheCorneringLimitSharesOneFrictionCircle) {
  struct Case {
    const char* what;
    float brake, drive;
    bool rearStepsOut;
  };
  const Case cases[] = {{"brakes locked", 5000, 0, false}, {"rear wheels spinning", 0, 3000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Headless h;
    test::buildTestTrack(h);
    test::TestCarSetup setup;
    setup.forwardFriction = {0.4f, 1.0f, 0.8f, 1.0f, 1.0f};
    setup.sidewaysFriction = {0.2f, 1.0f, 0.5f, 1.0f, 1.0f};
    test::TestCar car = test::buildTestCar(h, {0, 0, -100}, 0, setup);
    h.seconds(2, kStep);
    car.body->setVelocity({0, 0, 15});
    h.seconds(0.3f, kStep);
    car.steer(12);
    h.seconds(1, kStep);
    Vec3 v = car.body->velocity();
    h.frames(1, kStep);
    ASSERT_GT(horizontalG(v, car.body->velocity()), 0.9f) << "not at the cornering limit";

    car.brake(c.brake);
    car.drive(c.drive);
    float most = 0, rearSlide = 0;
    for (int f = 0; f < 30; ++f) {
      v = car.body->velocity();
      h.frames(1, kStep);
      most = std::max(most, horizontalG(v, car.body->velocity()));
      rearSlide = std::max(rearSlide, std::fabs(car.wheels[2]->hit.sidewaysSlip));
    }
    EXPECT_LT(most, 1.03f);
    EXPECT_EQ(rearSlide >= 0.6f, c.rearStepsOut) << rearSlide;
  }
}

}  // namespace
}  // namespace cm
