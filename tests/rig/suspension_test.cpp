// The suspension arm end on its arc and the rigid axle between two wheels,
// on physics wheels: free-standing ones for exact geometry, and the test car
// settled on the ground.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/colliders.h"
#include "engine/physics/wheel_impl.h"
#include "rig/ArcMoveFromWheelCollider.h"
#include "rig/Axle.h"
#include "support/expect_vec.h"
#include "support/headless.h"
#include "support/test_car.h"
#include "support/test_track.h"

namespace cm {
namespace {

constexpr float kDt = 1.0f / 60.0f;

using test::expectNear;

// A wheel on no body (the physics logs that it stays in the air) hangs at full travel: its centre lies
// `suspensionDistance` below the strut top `center`, so `center` places it exactly.
WheelImpl& freeWheel(test::Headless& h, const char* name, Vec3 at, float travel = 0.25f) {
  SceneObject& o = h.object(name, at);
  auto& w = o.addComponent<WheelImpl>();
  w.suspensionDistance = travel;
  return w;
}

TEST(ArcMoveFromWheelCollider, ArmEndFollowsTheArcInsideItsBand) {
  // Arm 0.5 long, level at 0.5 of a 0.25 travel (0.125); offset (0.125, 0.25, 0.5).
  struct Case {
    const char* what;
    Vec3 wheel;  // wheel centre in the wheel node's space
    bool inverted;
    Vec3 centre;    // scene-given _CenterArcPoint
    Vec3 expected;  // the part's local position
  };
  const Case cases[] = {
      // 0.3 above level: the side is 0.125 + sqrt(0.5² - 0.3²) = 0.525; height and depth follow the wheel.
      {"on the arc", {0, 0.425f, 0.25f}, false, {}, {0.525f, 0.425f, 0.25f}},
      {"mirrored with the offset", {0, 0.425f, 0.25f}, true, {}, {-0.525f, 0.425f, 0.25f}},
      // At exactly the arm's length above or below level the straight offset stays.
      {"top of the band", {0, 0.625f, 0}, false, {}, {-0.5f, 0.625f, 0}},
      {"bottom of the band", {0, -0.375f, 0}, false, {}, {-0.5f, -0.375f, 0}},
      {"mirrored outside", {0, 0.625f, 0}, true, {}, {-0.5f, 0.625f, 0}},
      // A centre from the scene replaces the computed one.
      {"given centre", {0, 0.175f, 0}, false, {1, 0, 0}, {0.525f, 0.425f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Headless h;
    WheelImpl& wheel = freeWheel(h, "wheel", {2, 5, 1});
    wheel.center = c.wheel + Vec3{0, wheel.suspensionDistance, 0};
    SceneObject& part = h.staged("arm end");
    auto& arm = part.addComponent<ArcMoveFromWheelCollider>();
    arm.WheelCollider = wheel;
    arm.OffsetPosition = {0.125f, 0.25f, 0.5f};
    arm.ArmLength = 0.5f;
    arm.MaxLengthOnDistance = 0.5f;
    arm.Invertion = c.inverted;
    arm._CenterArcPoint = c.centre;
    h.build();
    h.frames(1, kDt);
    expectNear(part.node().localPosition(), c.expected);
  }
}

TEST(ArcMoveFromWheelCollider, CentreIsFixedAtCreation) {
  test::Headless h;
  WheelImpl& wheel = freeWheel(h, "wheel", {0, 1, 0});
  auto& arm = h.staged("arm end").addComponent<ArcMoveFromWheelCollider>();
  arm.WheelCollider = wheel;
  arm.OffsetPosition = {0.2f, 0, 0};
  arm.ArmLength = 0.5f;
  arm.Invertion = true;
  h.build();
  expectNear(arm._CenterArcPoint, {-0.3f, 0, 0});  // ArmLength along -x for an inverted arm
  arm.OffsetPosition = {1, 1, 1};
  arm.ArmLength = 2;
  h.frames(1, kDt);
  expectNear(arm._CenterArcPoint, {-0.3f, 0, 0});
}

TEST(ArcMoveFromWheelCollider, ArmEndRidesWithTheSettledCarsWheel) {
  test::Headless h;
  test::buildTestTrack(h);
  test::TestCar car = test::buildTestCar(h, {0, 0, 0});
  SceneObject& part = h.staged("arm end");
  part.node().setParent(&car.wheels[0]->node(), false);
  auto& arm = part.addComponent<ArcMoveFromWheelCollider>();
  arm.WheelCollider = *car.wheels[0];
  arm.ArmLength = 0.4f;
  arm.MaxLengthOnDistance = 0.5f;
  h.build();
  h.seconds(3);
  // At rest each strut carries a quarter of the body: compression is the
  // target point plus load / spring, and the wheel centre hangs that much
  // less than the full travel below the strut top.
  const test::TestCarSetup& setup = car.setup;
  const float compression =
      setup.targetPosition * setup.suspensionDistance + setup.mass * 9.81f / 4 / setup.spring;
  const float y = -(setup.suspensionDistance - compression);
  const float h2 = y - 0.5f * setup.suspensionDistance;
  EXPECT_NEAR(part.node().localPosition().y, y, 0.01f);
  EXPECT_NEAR(part.node().localPosition().x, std::sqrt(0.16f - h2 * h2), 0.01f);
  EXPECT_EQ(h.errors(), 0);
}

// Two free wheels a track width of 1 apart and the axle between them.
struct AxleRig {
  test::Headless h;
  WheelImpl& left = freeWheel(h, "left wheel", {-0.5f, 2.25f, 0});
  WheelImpl& right = freeWheel(h, "right wheel", {0.5f, 2.25f, 0});
  SceneObject& leftView = h.object("left model");
  SceneObject& rightView = h.object("right model");
  SceneObject& axleObject = h.staged("axle", {0, 2, 0});
  Axle& axle = axleObject.addComponent<Axle>();
  AxleRig() {
    axleObject.node().setRotation(Quat::euler(10, 20, 30));
    axle.LeftWheelCollider = left;
    axle.RightWheelCollider = right;
    axle.LeftWheelView = leftView.node();
    axle.RightWheelView = rightView.node();
    h.build();
  }
};

TEST(Axle, TiltsLinearlyWithTheHeightDifference) {
  struct Case {
    float leftRise, rightRise;
    float degrees;  // about forward
  };
  // 45 degrees per unit of height difference over the track width of 1.
  const Case cases[] = {{0, 0, 0}, {0.1f, 0, -4.5f}, {0, 0.1f, 4.5f}, {0.3f, 0.1f, -9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    AxleRig r;
    EXPECT_EQ(r.axle.TransformHelper->object().name(), "AxleTransformHelper");
    EXPECT_FLOAT_EQ(r.axle.Distance, 1);
    r.left.node().setPosition(r.left.node().position() + Vec3{0, c.leftRise, 0});
    r.right.node().setPosition(r.right.node().position() + Vec3{0, c.rightRise, 0});
    r.h.frames(1, kDt);
    if (c.degrees == 0) {
      EXPECT_EQ(r.axleObject.node().localRotation(), Quat::identity());
    } else {
      EXPECT_LT(
          angleBetween(r.axleObject.node().localRotation(), Quat::angleAxis(c.degrees, Vec3::forward())),
          1e-3f);
    }
    // It rides at the mean height of the two wheel centres.
    expectNear(r.axleObject.node().localPosition(), {0, 2 + (c.leftRise + c.rightRise) / 2, 0});
  }
}

TEST(Axle, SpinsEachModelAtItsWheelsRpm) {
  AxleRig r;
  r.left.omega = 2 * kPi;  // 60 rpm
  r.right.omega = -kPi;    // 30 rpm backwards
  const Quat leftStart = Quat::euler(0, 90, 0);
  r.leftView.node().setLocalRotation(leftStart);
  r.h.frames(15, kDt);  // a quarter of a second
  EXPECT_LT(angleBetween(r.leftView.node().localRotation(), leftStart * Quat::angleAxis(90, Vec3::right())),
            0.05f);
  EXPECT_LT(angleBetween(r.rightView.node().localRotation(), Quat::angleAxis(-45, Vec3::right())), 0.05f);
}

TEST(Axle, CoincidingWheelsAreReportedAndGiveNoTilt) {
  test::Headless h;
  WheelImpl& wheel = freeWheel(h, "wheel", {0, 1, 0});
  SceneObject& view = h.object("model");
  SceneObject& o = h.staged("axle");
  auto& axle = o.addComponent<Axle>();
  axle.LeftWheelCollider = wheel;
  axle.RightWheelCollider = wheel;
  axle.LeftWheelView = view.node();
  axle.RightWheelView = view.node();
  h.build();
  EXPECT_EQ(h.log().countContaining("coincide"), 1);
  h.frames(2, kDt);
  EXPECT_EQ(o.node().localRotation(), Quat::identity());
  EXPECT_EQ(h.log().countContaining("coincide"), 1);
}

TEST(Axle, RidesAndTiltsWithTheTestCarsRearWheels) {
  test::Headless h;
  test::buildTestTrack(h);
  // A kerb 0.1 high under the left wheels only.
  SceneObject& kerb = h.object("kerb", {-1.1f, 0.05f, 0});
  kerb.addComponent<BoxCollider>().size = {0.8f, 0.1f, 8};
  test::TestCar car = test::buildTestCar(h, {0, 0.1f, 0});
  SceneObject& leftView = h.object("left model");
  SceneObject& rightView = h.object("right model");
  SceneObject& o = h.staged("rear axle", {0, car.setup.radius, -0.5f * car.setup.wheelbase});
  auto& axle = o.addComponent<Axle>();
  axle.LeftWheelCollider = *car.wheels[2];
  axle.RightWheelCollider = *car.wheels[3];
  axle.LeftWheelView = leftView.node();
  axle.RightWheelView = rightView.node();
  h.build();
  EXPECT_NEAR(axle.Distance, car.setup.track, 1e-4f);
  h.seconds(3);
  // Wheel centres stand a radius above what they roll on: 0.45 on the kerb,
  // 0.35 on the ground; the axle rides between them and tilts left side up.
  EXPECT_NEAR(o.node().position().y, car.setup.radius + 0.05f, 0.01f);
  const float expected = -45 * 0.1f / car.setup.track;
  EXPECT_LT(angleBetween(o.node().localRotation(), Quat::angleAxis(expected, Vec3::forward())), 0.2f);
  EXPECT_EQ(h.errors(), 0);
}

}  // namespace
}  // namespace cm
