// The followers of a target node: an aimed and stretched part, a part turned
// about one axis by the target's elevation, and a part put on the target point.
#include <gtest/gtest.h>

#include <cmath>

#include "rig/LookAt.h"
#include "rig/LookAtOneAxis.h"
#include "rig/SetPosition.h"
#include "support/expect_vec.h"
#include "support/headless.h"

namespace cm {
namespace {

using D = Direction::EnumDirection;
constexpr float kDt = 1.0f / 60.0f;

using test::expectNear;

// A part under a turned and moved mount, and a target node whose point is
// given through a scaled and turned frame.
struct FollowerScene {
  test::Headless h;
  SceneObject& mount = h.object("mount", {1, 0, 0});
  SceneObject& target = h.object("target", {3, 2, 5});
  SceneObject& part = h.staged("Arm");
  FollowerScene() {
    mount.node().setRotation(Quat::euler(0, 30, 0));
    target.node().setRotation(Quat::euler(0, 0, 90));
    target.node().setLocalScale({2, 2, 2});
    part.node().setParent(&mount.node(), false);
    part.node().setLocalPosition({0, 1, 0});
    part.node().setLocalRotation(Quat::euler(10, 20, 30));
  }
  Vec3 targetPoint(Vec3 offset) const { return target.node().transformPoint(offset); }
};

TEST(LookAt, TheAxisTheRestRotationChoosesPointsAtTheTarget) {
  struct Case {
    D direction;
    Vec3 partAxis;  // in the part's own axes; None and Forward: see below
  };
  const Case cases[] = {{D::None, {}},
                        {D::Forward, {}},
                        {D::Back, Vec3::back()},
                        {D::Left, Vec3::right()},
                        {D::Right, Vec3::left()},
                        {D::Up, Vec3::up()},
                        {D::Down, Vec3::down()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    FollowerScene s;
    const Quat creationRotation = s.part.node().rotation();
    auto& look = s.part.addComponent<LookAt>();
    look.Direction.direction = c.direction;
    look.Direction.vector3 = {0, 7, 0};  // drawing only
    look.Target = s.target.node();
    look.Offset = {0, 0.5f, 0};
    s.h.build();

    Node& pivot = look.RotateTransform.get();
    EXPECT_EQ(pivot.object().name(), "AxleTransformHelper");
    EXPECT_EQ(pivot.parent(), &s.mount.node());
    EXPECT_EQ(s.part.node().parent(), &pivot);
    expectNear(pivot.position(), s.part.node().position());
    EXPECT_LT(angleBetween(pivot.rotation(), Quat::identity()), 1e-3f);
    // Without a rest rotation the part keeps its creation world rotation inside
    // the pivot; the axis that then aims is whichever lay along world forward.
    const bool keeps = c.direction == D::None || c.direction == D::Forward;
    const Vec3 aimAxis = keeps ? creationRotation.inverse() * Vec3::forward() : c.partAxis;
    if (keeps) {
      EXPECT_LT(angleBetween(s.part.node().localRotation(), creationRotation), 1e-2f);
    }

    for (Vec3 where : {Vec3{3, 2, 5}, Vec3{-4, -1, 2}}) {
      s.target.node().setPosition(where);
      s.h.frames(1, kDt);
      const Vec3 toPoint = (s.targetPoint(look.Offset) - pivot.position()).normalized();
      expectNear(s.part.node().rotation() * aimAxis, toPoint, 1e-3f);
    }
    EXPECT_FLOAT_EQ(look.StartDistance, 0);
    expectNear(pivot.localScale(), Vec3::one());
  }
}

TEST(LookAt, KeepsThePivotRollFrameAfterFrame) {
  FollowerScene s;
  s.mount.node().setRotation(Quat::euler(0, 0, 40));
  auto& look = s.part.addComponent<LookAt>();
  look.Target = s.target.node();
  s.h.build();
  Node& pivot = look.RotateTransform.get();
  const float roll = pivot.localEulerAngles().z;
  ASSERT_GT(std::fabs(deltaAngle(roll, 0)), 1);  // the mount's tilt shows as a roll
  for (Vec3 where : {Vec3{0, 3, 4}, Vec3{5, -2, -1}, Vec3{-3, 1, 6}}) {
    s.target.node().setPosition(where);
    s.h.frames(1, kDt);
    EXPECT_NEAR(deltaAngle(pivot.localEulerAngles().z, roll), 0, 1e-2f);
    expectNear(pivot.forward(), (where - pivot.position()).normalized(), 1e-3f);
  }
}

TEST(LookAt, StretchesAlongTheAimAxisWithTheDistance) {
  test::Headless h;
  SceneObject& target = h.object("target", {0, 0, 1});
  SceneObject& part = h.staged("link");
  auto& look = part.addComponent<LookAt>();
  look.Target = target.node();
  look.WithChangeScale = true;
  h.build();
  EXPECT_FLOAT_EQ(look.StartDistance, 1);
  target.node().setPosition({0, 0, 2});
  h.frames(2, kDt);
  expectNear(look.RotateTransform->localScale(), {1, 1, 2});
  // Back at the creation distance, straight up: the stretch follows the distance.
  target.node().setPosition({0, 1, 0});
  h.frames(1, kDt);
  EXPECT_NEAR(look.RotateTransform->localScale().z, 1, 1e-4f);
  expectNear(look.RotateTransform->forward(), {0, 1, 0}, 1e-3f);
}

TEST(LookAt, DegenerateTargetsAreHandled) {
  {  // No target: one error, the follower stops; the pivot is in place all the same.
    test::Headless h;
    SceneObject& part = h.staged("link");
    auto& look = part.addComponent<LookAt>();
    h.build();
    h.frames(3, kDt);
    EXPECT_EQ(h.log().countContaining("target is null"), 1);
    EXPECT_EQ(h.errors(), 1);
    EXPECT_FALSE(look.enabled());
    EXPECT_EQ(part.node().parent(), look.RotateTransform.tryGet());
  }
  {  // Created with the point on the pivot, then the point on the pivot again.
    test::Headless h;
    SceneObject& target = h.object("target", {0, 0, 0});
    SceneObject& part = h.staged("link");
    auto& look = part.addComponent<LookAt>();
    look.Target = target.node();
    look.WithChangeScale = true;
    h.build();
    target.node().setPosition({1, 0, 0});
    h.frames(1, kDt);
    expectNear(look.RotateTransform->forward(), {1, 0, 0}, 1e-3f);
    expectNear(look.RotateTransform->localScale(), Vec3::one());  // no finite stretch from 0
    target.node().setPosition({0, 0, 0});
    h.frames(1, kDt);
    expectNear(look.RotateTransform->forward(), {1, 0, 0}, 1e-3f);  // holds the last aim
    EXPECT_EQ(h.errors(), 0);
  }
}

TEST(LookAtOneAxis, MissingTargetIsReportedAndNothingIsBuilt) {
  FollowerScene s;
  auto& follow = s.part.addComponent<LookAtOneAxis>();
  const Vec3 before = s.part.node().position();
  s.h.build();
  s.h.frames(3, kDt);
  EXPECT_EQ(s.h.log().countContaining("targetTransform is null"), 1);
  EXPECT_EQ(s.h.errors(), 1);
  EXPECT_FALSE(follow.enabled());
  EXPECT_FALSE(s.h.engine.find("Parent_Arm"));
  EXPECT_FALSE(s.h.engine.find("RotateObject_Arm"));
  EXPECT_EQ(s.part.node().parent(), &s.mount.node());
  expectNear(s.part.node().position(), before);
}

TEST(LookAtOneAxis, TurnsByTheElevationOfTheTargetPointOnly) {
  struct Case {
    Vec3 direction;  // of the target point from the pivot, in the mount's axes
    bool inverted;
    float angle;  // expected local Euler x of the turning node
  };
  const float below30 = -std::tan(30 * kDeg2Rad);
  const Case cases[] = {
      {{0, 0, 1}, false, 0},         {{1, 0, 0}, false, 0},         // level, anywhere around up
      {{0, below30, 1}, false, 30},  {{1, below30, 0}, false, 30},  // 30 below, two headings
      {{-1, below30, 0}, false, 30}, {{0, below30, 1}, true, -30}, {{0, -below30, 1}, false, -30},  // above
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle + (c.inverted ? 1000 : 0));
    FollowerScene s;
    auto& follow = s.part.addComponent<LookAtOneAxis>();
    follow.TargetTransform = s.target.node();
    follow.OffsetPosition = {0, 0.5f, 0};
    s.h.build();
    follow.InvertionLookAtDirection = c.inverted;
    // Put the target so that its point lies 3 units along the case's direction.
    const Vec3 pivot = s.part.node().position();
    const Vec3 wanted = pivot + s.mount.node().transformDirection(c.direction.normalized() * 3);
    s.target.node().setPosition(s.target.node().position() + wanted - s.targetPoint(follow.OffsetPosition));
    s.h.frames(1, kDt);

    EXPECT_LT(angleBetween(follow.RotateTransform->localRotation(), Quat::euler(c.angle, 90, 0)), 1e-2f);
    // Its forward axis lies along the frame's +x, tilted down by the angle.
    const float a = c.angle * kDeg2Rad;
    expectNear(follow.ParentTransform->inverseTransformDirection(follow.RotateTransform->forward()),
               {std::cos(a), -std::sin(a), 0}, 1e-3f);
  }
}

TEST(LookAtOneAxis, BuildsItsFramesAndRestRotation) {
  struct Case {
    D direction;
    Quat rest;
  };
  const Case cases[] = {{D::Back, Quat::angleAxis(180, Vec3::up())},
                        {D::Left, Quat::angleAxis(-90, Vec3::up())},
                        {D::Right, Quat::angleAxis(-90, Vec3::up())},  // as Left, unlike LookAt
                        {D::Up, Quat::angleAxis(-90, Vec3::left())},
                        {D::Down, Quat::angleAxis(90, Vec3::left())}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    FollowerScene s;
    const Vec3 at = s.part.node().position();
    auto& follow = s.part.addComponent<LookAtOneAxis>();
    follow.TargetTransform = s.target.node();
    follow.ForwardDirection.direction = c.direction;
    s.h.build();
    Ref<SceneObject> frame = s.h.engine.find("Parent_Arm");
    Ref<SceneObject> turner = s.h.engine.find("RotateObject_Arm");
    ASSERT_TRUE(frame && turner);
    EXPECT_EQ(&frame->node(), follow.ParentTransform.tryGet());
    EXPECT_EQ(&turner->node(), follow.RotateTransform.tryGet());
    EXPECT_EQ(frame->node().parent(), &s.mount.node());
    EXPECT_EQ(turner->node().parent(), &frame->node());
    EXPECT_EQ(s.part.node().parent(), &turner->node());
    EXPECT_LT(angleBetween(frame->node().rotation(), s.mount.node().rotation()), 1e-3f);
    expectNear(frame->node().position(), at);
    expectNear(s.part.node().position(), at);
    EXPECT_LT(angleBetween(s.part.node().localRotation(), c.rest), 1e-2f);
  }
}

TEST(LookAtOneAxis, DragsTheClingingNodeOntoTheTargetPoint) {
  FollowerScene s;
  SceneObject& slider = s.h.object("slider", {9, 9, 9});
  slider.node().setRotation(Quat::euler(0, 45, 0));
  auto& follow = s.part.addComponent<LookAtOneAxis>();
  follow.TargetTransform = s.target.node();
  follow.TransformClingingToTarget = slider.node();
  follow.OffsetPosition = {1, 0, 0};
  s.h.build();
  for (Vec3 where : {Vec3{2, 0, 4}, Vec3{-1, 3, 0}}) {
    s.target.node().setPosition(where);
    s.h.frames(1, kDt);
    expectNear(slider.node().position(), s.targetPoint(follow.OffsetPosition));
  }
  EXPECT_LT(angleBetween(slider.node().rotation(), Quat::euler(0, 45, 0)), 1e-3f);
}

TEST(SetPosition, LandsOnThePointAlongTheTargetsTurnedAndScaledAxis) {
  test::Headless h;
  SceneObject& target = h.object("target", {1, 2, 3});
  target.node().setRotation(Quat::angleAxis(90, Vec3::right()));
  target.node().setLocalScale({2, 2, 2});
  SceneObject& mount = h.object("mount", {5, 0, 0});
  mount.node().setRotation(Quat::euler(0, 60, 0));
  SceneObject& part = h.staged("pin");
  part.node().setParent(&mount.node(), false);
  part.node().setLocalRotation(Quat::euler(0, 0, 20));
  const Quat rotation = part.node().rotation();
  auto& follow = part.addComponent<SetPosition>();
  follow.TargetTransform = target.node();
  follow.OffsetPosition = {0, 1, 0};
  h.build();
  h.frames(1, kDt);
  // +90 about x carries the target's up onto world forward; scaled by 2.
  expectNear(part.node().position(), {1, 2, 5});
  EXPECT_LT(angleBetween(part.node().rotation(), rotation), 1e-3f);
}

TEST(SetPosition, ChecksItsTargetAtEveryEnabling) {
  test::Headless h;
  SceneObject& target = h.object("target", {0, 4, 0});
  SceneObject& part = h.object("pin");
  auto& follow = part.addComponent<SetPosition>();
  EXPECT_EQ(h.log().countContaining("targetTransform is null"), 1);
  EXPECT_FALSE(follow.enabled());
  h.frames(2, kDt);
  expectNear(part.node().position(), {0, 0, 0});

  follow.TargetTransform = target.node();
  follow.setEnabled(true);
  h.frames(1, kDt);
  expectNear(part.node().position(), {0, 4, 0});
  EXPECT_EQ(h.errors(), 1);

  // The target goes away: the next enabling reports it again.
  follow.setEnabled(false);
  h.engine.destroy(target);
  follow.setEnabled(true);
  EXPECT_EQ(h.log().countContaining("targetTransform is null"), 2);
  EXPECT_FALSE(follow.enabled());
}

}  // namespace
}  // namespace cm
