// The four movers driven by one physics wheel: spin from rpm, turn and slide
// from the steer angle, copy of the wheel pose.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/wheel_impl.h"
#include "rig/MoveBySteerAngle.h"
#include "rig/SetRotationByRPM.h"
#include "rig/SetRotationBySteerAngle.h"
#include "rig/WorldPosFromWheelCollider.h"
#include "support/headless.h"

namespace cm {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Holds a real wheel at a chosen rpm: frame hooks run before the movers' late-frame hooks.
struct HoldRpm : Component {
  Ref<WheelImpl> wheel;
  float rpm = 0;
  void onFrame() override { wheel->omega = rpm * 2 * kPi / 60; }
};

struct MoverFixture {
  test::Headless h;
  WheelImpl* wheel = nullptr;
  HoldRpm* spin = nullptr;
  MoverFixture() {
    SceneObject& w = h.object("wheel", {0, 5, 0});
    wheel = &w.addComponent<WheelImpl>();
    spin = &w.addComponent<HoldRpm>();
    spin->wheel = *wheel;
  }
  // The angle and axis of the turn from `before` to `after`, in the node's own axes.
  static void turnBetween(Quat before, Quat after, float& angleDeg, Vec3& axis) {
    Quat d = (before.inverse() * after).normalized();
    if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
    angleDeg = 2 * std::acos(std::min(d.w, 1.0f)) * kRad2Deg;
    axis = Vec3(d.x, d.y, d.z).normalized();
  }
};

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(SetRotationByRPM, MissingWheelIsReportedAndTheSpinnerStaysOff) {
  MoverFixture f;
  SceneObject& part = f.h.staged("part");
  auto& s = part.addComponent<SetRotationByRPM>();
  f.h.build();
  EXPECT_EQ(f.h.log().countContaining("wheelCollider is null"), 1);
  EXPECT_FALSE(s.enabled());
  // A wheel assigned later does not bring it back.
  s.WheelCollider = *f.wheel;
  f.spin->rpm = 4;
  f.h.frames(5, kDt);
  EXPECT_EQ(part.node().localRotation(), Quat::identity());
}

TEST(SetRotationByRPM, JumpToThousandRpmIsFollowedFiveAFrameTheShortWayRound) {
  MoverFixture f;
  SceneObject& part = f.h.staged("part");
  auto& s = part.addComponent<SetRotationByRPM>();
  s.WheelCollider = *f.wheel;
  s.AxisRotate = Axis::Z;
  f.h.build();
  f.spin->rpm = 1000;  // 1000 lies 80 below 0 on the 360 circle
  for (int frame = 1; frame <= 16; ++frame) {
    const Quat before = part.node().localRotation();
    f.h.frames(1, kDt);
    EXPECT_NEAR(s.LerpPrm, -5.0f * frame, 1e-3f) << "frame " << frame;
    // Meanwhile the part turns backwards about its z axis.
    float angle;
    Vec3 axis;
    MoverFixture::turnBetween(before, part.node().localRotation(), angle, axis);
    EXPECT_NEAR(angle, 5.0f * frame * kDt, 1e-2f);
    EXPECT_NEAR(axis.z, -1, 1e-3f);
  }
  f.h.frames(1, kDt);
  EXPECT_FLOAT_EQ(s.LerpPrm, 1000);
}

TEST(SetRotationByRPM, TurnPerFrameFollowsAxisAndMultiplier) {
  struct Case {
    Axis axis;
    float multiplier;
    Vec3 turnAxis;  // expected axis of a positive result, in the node's own axes
    float degrees;  // rpm 4 x multiplier x frame time
  };
  const Case cases[] = {
      {Axis::X, 300, {-1, 0, 0}, 20},  // X is the left axis: opposite to a positive turn about +x
      {Axis::Y, 300, {0, 1, 0}, 20},   {Axis::Z, 300, {0, 0, 1}, 20},
      {Axis::Z, -300, {0, 0, -1}, 20},  // a negative multiplier reverses the spin
      {Axis::Y, 0, {0, 1, 0}, 0},       // and 0 stops it at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.axis) * 1000 + c.multiplier);
    MoverFixture f;
    SceneObject& part = f.h.staged("part");
    part.node().setLocalRotation(Quat::euler(10, 20, 30));
    auto& s = part.addComponent<SetRotationByRPM>();
    s.WheelCollider = *f.wheel;
    s.AxisRotate = c.axis;
    s.RotationMultiplier = c.multiplier;
    f.h.build();
    f.spin->rpm = 4;  // within 5 of rest: taken at once
    const Quat before = part.node().localRotation();
    f.h.frames(1, kDt);
    const Quat expected = before * Quat::angleAxis(c.degrees, c.turnAxis);
    EXPECT_LT(angleBetween(part.node().localRotation(), expected), 1e-2f);
  }
}

TEST(SetRotationByRPM, AimsAtTheTargetThroughItsHelperAndKeepsTheSpinAngle) {
  MoverFixture f;
  SceneObject& mount = f.h.object("mount", {1, 0, 0});
  mount.node().setLocalRotation(Quat::euler(0, 30, 0));
  SceneObject& target = f.h.object("target", {1, 0, 10});
  SceneObject& part = f.h.staged("part");
  part.node().setParent(&mount.node(), false);
  part.node().setLocalPosition({0, 0, 0});
  part.node().setLocalRotation(Quat::euler(0, 0, 15));
  auto& s = part.addComponent<SetRotationByRPM>();
  s.WheelCollider = *f.wheel;
  s.AxisRotate = Axis::Z;
  s.RotationMultiplier = 300;
  s.TargetTransform = target.node();
  s.TargetDirection.direction = Direction::EnumDirection::Forward;
  f.h.build();

  Node& helper = s.RotateTransform.get();
  EXPECT_EQ(helper.object().name(), "AxleTransformHelper");
  EXPECT_EQ(helper.parent(), &mount.node());
  EXPECT_EQ(part.node().parent(), &helper);
  // Forward keeps the creation orientation inside the helper, which took the part's world pose.
  expectNear(part.node().localPosition(), {0, 0, 0});
  EXPECT_LT(angleBetween(part.node().localRotation(), Quat::identity()), 1e-2f);
  EXPECT_LT(angleBetween(helper.rotation(), mount.node().rotation() * Quat::euler(0, 0, 15)), 1e-2f);

  f.spin->rpm = 4;  // 20 degrees a frame
  const float z0 = helper.localEulerAngles().z;
  f.h.frames(1, kDt);
  expectNear(helper.forward(), {0, 0, 1}, 1e-3f);
  EXPECT_NEAR(helper.localEulerAngles().z, z0 + 20, 1e-2f);
  target.node().setPosition({11, 0, 0});
  f.h.frames(1, kDt);
  expectNear(helper.forward(), {1, 0, 0}, 1e-3f);
  EXPECT_NEAR(helper.localEulerAngles().z, z0 + 40, 1e-2f);
}

TEST(SetRotationByRPM, RestRotationUnderTheHelperFollowsTheDirection) {
  MoverFixture f;
  SceneObject& target = f.h.object("target", {0, 0, 10});
  SceneObject& part = f.h.staged("part");
  auto& s = part.addComponent<SetRotationByRPM>();
  s.WheelCollider = *f.wheel;
  s.TargetTransform = target.node();
  s.TargetDirection.direction = Direction::EnumDirection::Left;
  s.TargetDirection.vector3 = {0, 5, 0};  // plays no part in the rest rotation
  f.h.build();
  EXPECT_LT(angleBetween(part.node().localRotation(), Quat::angleAxis(-90, Vec3::up())), 1e-2f);
}

TEST(SetRotationBySteerAngle, TurnIsRebuiltFromTheCreationRotation) {
  for (auto [axis, vec] :
       {std::pair{Axis::X, Vec3::left()}, {Axis::Y, Vec3::up()}, {Axis::Z, Vec3::forward()}}) {
    SCOPED_TRACE(static_cast<int>(axis));
    MoverFixture f;
    SceneObject& part = f.h.staged("knuckle");
    const Quat start = Quat::euler(5, 40, 0);
    part.node().setLocalRotation(start);
    auto& s = part.addComponent<SetRotationBySteerAngle>();
    s.WheelCollider = *f.wheel;
    s.AxisRotate = axis;
    s.SteerMultiplier = 2;
    f.h.build();
    f.wheel->steerAngle = 10;
    f.h.frames(3, kDt);  // no accumulation over frames
    EXPECT_LT(angleBetween(part.node().localRotation(), start * Quat::angleAxis(20, vec)), 1e-2f);
    f.wheel->steerAngle = 0;
    f.h.frames(1, kDt);
    EXPECT_LT(angleBetween(part.node().localRotation(), start), 1e-3f);
  }
}

TEST(SetRotationBySteerAngle, MissingWheelIsReported) {
  MoverFixture f;
  auto& s = f.h.staged("knuckle").addComponent<SetRotationBySteerAngle>();
  f.h.build();
  EXPECT_EQ(f.h.log().countContaining("wheelCollider is null"), 1);
  EXPECT_FALSE(s.enabled());
}

TEST(MoveBySteerAngle, SlidesAlongTheVectorOnly) {
  struct Case {
    Vec3 vector3;
    Vec3 expected;  // from the start position (1, 2, 3) at steer 10, multiplier 0.5
  };
  const Case cases[] = {{{1, 0, 2}, {6, 2, 13}}, {{0, 0, 0}, {1, 2, 3}}, {{0, -1, 0}, {1, -3, 3}}};
  for (const Case& c : cases) {
    MoverFixture f;
    SceneObject& rack = f.h.staged("rack");
    rack.node().setLocalPosition({1, 2, 3});
    auto& m = rack.addComponent<MoveBySteerAngle>();
    m.WheelCollider = *f.wheel;
    m.Direction.direction = Direction::EnumDirection::Up;  // the enum plays no part
    m.Direction.vector3 = c.vector3;
    m.Mulriplier = 0.5f;
    f.h.build();
    f.wheel->steerAngle = 10;
    f.h.frames(2, kDt);
    expectNear(rack.node().localPosition(), c.expected);
  }
}

TEST(WorldPosFromWheelCollider, CopiesWhatItsFlagsAsk) {
  for (bool setPos : {false, true})
    for (bool setRot : {false, true}) {
      SCOPED_TRACE(setPos * 2 + setRot);
      MoverFixture f;
      f.wheel->steerAngle = 25;
      SceneObject& frame = f.h.object("frame", {3, 0, 0});
      frame.node().setLocalRotation(Quat::euler(0, 90, 0));
      SceneObject& model = f.h.object("model");
      model.node().setParent(&frame.node(), false);
      model.node().setLocalPosition({0.5f, 0.5f, 0.5f});
      auto& c = model.addComponent<WorldPosFromWheelCollider>();
      c.WheelCollider = *f.wheel;
      c.SetPosition = setPos;
      c.SetRotation = setRot;
      c.OffsetPosition = {0, 0, 1};
      const Vec3 startPos = model.node().position();
      const Quat startRot = model.node().rotation();
      f.h.frames(1, kDt);

      Vec3 wp;
      Quat wr;
      f.wheel->getWorldPose(wp, wr);
      expectNear(c.Position, wp);  // read whatever the flags
      EXPECT_LT(angleBetween(c.Rotation, wr), 1e-3f);
      // The offset is in the parent's space: the frame's local z is world +x.
      expectNear(model.node().position(), setPos ? wp + Vec3(1, 0, 0) : startPos);
      EXPECT_LT(angleBetween(model.node().rotation(), setRot ? wr : startRot), 1e-2f);
    }
}

}  // namespace
}  // namespace cm
