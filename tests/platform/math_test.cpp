#include "platform/math.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/headless.h"

namespace cm {
namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Angles compared on the circle, so 359.9999 and 0 are equal.
void expectAnglesNear(Vec3 a, Vec3 b, float eps = 1e-2f) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(deltaAngle(a[i], b[i]), 0.0f, eps) << "component " << i;
}

TEST(Rotation, QuarterTurnsAboutEachAxis) {
  expectNear(Quat::angleAxis(90, Vec3::up()) * Vec3::forward(), Vec3::right());
  expectNear(Quat::angleAxis(90, Vec3::right()) * Vec3::up(), Vec3::forward());
  expectNear(Quat::angleAxis(90, Vec3::forward()) * Vec3::right(), Vec3::up());
  // q1 * q2 applies q2 first, in q1's frame.
  Quat yThenX = Quat::angleAxis(90, Vec3::right()) * Quat::angleAxis(90, Vec3::up());
  expectNear(yThenX * Vec3::forward(), Vec3::right());
  expectNear(yThenX * Vec3::up(), Vec3::forward());
  // Angles between rotations, small ones included.
  EXPECT_NEAR(angleBetween(Quat::identity(), Quat::angleAxis(0.05f, Vec3::up())), 0.05f, 1e-3f);
  EXPECT_NEAR(angleBetween(Quat::euler(10, 0, 0), Quat::euler(10, 0, 120)), 120, 1e-3f);
  // q and -q are the same rotation.
  Quat q = Quat::euler(10, 20, 30);
  EXPECT_NEAR(angleBetween(q, {-q.x, -q.y, -q.z, -q.w}), 0, 1e-3f);
}

// Each case tells z-x-y apart from every other order.
TEST(Euler, BuildsZThenXThenYAboutParentAxes) {
  struct Case {
    Vec3 euler, in, out;
  };
  const Case cases[] = {
      {{90, 90, 0}, Vec3::forward(), Vec3::down()},   // x before y
      {{0, 90, 90}, Vec3::right(), Vec3::up()},       // z before y
      {{90, 0, 90}, Vec3::right(), Vec3::forward()},  // z before x
      {{0, 180, 0}, Vec3::right(), Vec3::left()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    expectNear(Quat::euler(c.euler) * c.in, c.out);
  }
}

TEST(Euler, ReadsEachAngleInZeroTo360) {
  struct Case {
    Vec3 built, read;
  };
  const Case cases[] = {
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{370, 720, -360}, {10, 0, 0}},
      // x beyond 90 reads as 180 - x with y and z turned half round.
      {{100, 0, 0}, {80, 180, 180}},
      // Gimbal lock: at x = +-90 z and y turn about the same axis; all of it reads as y.
      {{90, 20, 30}, {90, 350, 0}},
      {{-90, 20, 30}, {270, 50, 0}},
      {{0, -1e-6f, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.built.x << "," << c.built.y << "," << c.built.z);
    Vec3 r = Quat::euler(c.built).eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(r[i], 0.0f);
      EXPECT_LT(r[i], 360.0f);
    }
    expectAnglesNear(r, c.read);
  }
}

TEST(Euler, ReadingThenBuildingGivesTheSameRotation) {
  const Vec3 angles[] = {{10, 20, 30},     {89.9f, 40, 10},   {89.75f, 0, 30},
                         {-89.95f, 5, 70}, {89.5f, 300, 200}, {170, 10, 350},
                         {45, 45, 45},     {90, 0, 0},        {0, 0, 179.99f}};
  for (Vec3 a : angles) {
    SCOPED_TRACE(testing::Message() << a.x << "," << a.y << "," << a.z);
    Quat q = Quat::euler(a);
    EXPECT_LT(angleBetween(Quat::euler(q.eulerAngles()), q), 0.04f);
  }
}

TEST(Rotation, LookRotation) {
  Quat right = Quat::lookRotation(Vec3::right());
  expectNear(right * Vec3::forward(), Vec3::right());
  expectNear(right * Vec3::up(), Vec3::up());

  Quat back = Quat::lookRotation(Vec3::back());
  expectNear(back * Vec3::right(), Vec3::left());

  // Up as close to the hint as forward allows.
  Quat tilted = Quat::lookRotation({0, 1, 1}, Vec3::up());
  const float s = std::sqrt(0.5f);
  expectNear(tilted * Vec3::forward(), {0, s, s});
  expectNear(tilted * Vec3::up(), {0, s, -s});
  Quat rolled = Quat::lookRotation(Vec3::forward(), {1, 1, 0});
  expectNear(rolled * Vec3::up(), {s, s, 0});

  // Degenerate input still gives a unit rotation with forward where asked.
  expectNear(Quat::lookRotation(Vec3::up(), Vec3::up()) * Vec3::forward(), Vec3::up());
  EXPECT_EQ(Quat::lookRotation(Vec3::zero()), Quat::identity());
}

// Any rotation is rebuilt from where it sends forward and up, including turns
// near a half turn about each axis, where a different diagonal of the rotation
// matrix is the largest.
TEST(Rotation, LookRotationRebuildsARotationFromItsForwardAndUp) {
  const Quat turns[] = {Quat::euler(20, 30, 10),          Quat::angleAxis(170, Vec3::right()),
                        Quat::angleAxis(170, Vec3::up()), Quat::angleAxis(170, Vec3::forward()),
                        Quat::euler(35, 200, 160),        Quat::angleAxis(179, Vec3{1, 2, 3}.normalized())};
  for (const Quat& q : turns) {
    SCOPED_TRACE(testing::Message() << q.x << " " << q.y << " " << q.z << " " << q.w);
    const Quat back = Quat::lookRotation(q * Vec3::forward(), q * Vec3::up());
    for (Vec3 axis : {Vec3::right(), Vec3::up(), Vec3::forward()}) expectNear(back * axis, q * axis);
  }
}

TEST(Rotation, FromTo) {
  expectNear(Quat::fromToRotation(Vec3::forward(), Vec3::right()) * Vec3::up(), Vec3::up());
  expectNear(Quat::fromToRotation(Vec3::forward(), Vec3::right()) * Vec3::forward(), Vec3::right());
  expectNear(Quat::fromToRotation({2, 0, 0}, {0, 0, 5}) * Vec3::right(), Vec3::forward());
  // Opposite directions: a half turn about some perpendicular axis.
  for (Vec3 v : {Vec3::right(), Vec3::up(), Vec3::forward(), Vec3{1, 2, 3}.normalized()})
    expectNear(Quat::fromToRotation(v, -v) * v, -v);
  EXPECT_LT(angleBetween(Quat::fromToRotation(Vec3::up(), Vec3::up()), Quat::identity()), 1e-3f);
}

TEST(Scalar, MoveTowardsAngleTakesTheShortWayAndLandsOnTheTarget) {
  // 1000 is 280 degrees on the circle, 80 degrees the short way back from 0.
  float a = 0;
  for (int i = 1; i <= 16; ++i) {
    a = moveTowardsAngle(a, 1000, 5);
    ASSERT_FLOAT_EQ(a, -5.0f * i) << "call " << i;
  }
  EXPECT_FLOAT_EQ(moveTowardsAngle(a, 1000, 5), 1000);
}

TEST(Scalar, MoveTowardsLerpDeltaAngleRepeat) {
  EXPECT_FLOAT_EQ(moveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(moveTowards(0, -10, 3), -3);
  EXPECT_FLOAT_EQ(moveTowards(9.5f, 10, 3), 10);
  EXPECT_FLOAT_EQ(lerp(2, 4, 0.5f), 3);
  EXPECT_FLOAT_EQ(lerp(2, 4, 7), 4);
  EXPECT_FLOAT_EQ(lerp(2, 4, -1), 2);
  EXPECT_FLOAT_EQ(deltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(deltaAngle(0, 180), 180);
  EXPECT_FLOAT_EQ(deltaAngle(0, -180), 180);
  EXPECT_FLOAT_EQ(deltaAngle(0, 540), 180);
  EXPECT_FLOAT_EQ(repeat(-1, 360), 359);
  EXPECT_FLOAT_EQ(repeat(720, 360), 0);
}

TEST(Scalar, ApproximatelyAtItsBounds) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  struct Case {
    float a, b;
    bool equal;
  };
  const Case cases[] = {
      {0, 0, true},
      {0, 7 * tiny, true},
      {0, 8 * tiny, false},  // the floor is exclusive
      {1, 1.00000095f, true},
      {1, 1.000002f, false},
      {1e6f, 1e6f + 1, true},  // relative bound 1e-6 * 1e6 = 1
      {1e6f, 1e6f + 2, false},
      {-1e6f, -1e6f - 1, true},
  };
  for (const Case& c : cases) EXPECT_EQ(approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
  Random a(7), b(7);
  for (int i = 0; i < 100; ++i) {
    float fa = a.range(-2.0f, 3.0f);
    EXPECT_EQ(fa, b.range(-2.0f, 3.0f));
    EXPECT_GE(fa, -2.0f);
    EXPECT_LE(fa, 3.0f);
    int ia = a.range(0, 4);
    EXPECT_EQ(ia, b.range(0, 4));
    EXPECT_GE(ia, 0);
    EXPECT_LT(ia, 4);
  }
  EXPECT_EQ(a.range(5, 5), 5);
}

// A parent at (1, 2, 3), turned 90 degrees about up, scaled (2, 1, 1).
struct NodeFixture : testing::Test {
  test::Headless h;
  Node& parent = h.object("parent", {1, 2, 3}).node();
  Node& child = h.object("child").node();
  void SetUp() override {
    parent.setRotation(Quat::angleAxis(90, Vec3::up()));
    parent.setLocalScale({2, 1, 1});
    child.setParent(&parent, false);
  }
};

TEST_F(NodeFixture, PointConversionAppliesScaleThenRotationThenPosition) {
  // (1, 0, 1) scaled to (2, 0, 1), turned: right goes to back, forward to right.
  expectNear(parent.transformPoint({1, 0, 1}), {2, 2, 1});
  expectNear(parent.inverseTransformPoint({2, 2, 1}), {1, 0, 1});
  child.setLocalPosition({1, 0, 1});
  expectNear(child.position(), {2, 2, 1});
  child.setPosition({1, 5, 7});
  expectNear(child.localPosition(), {-2, 3, 0});
  expectNear(child.position(), {1, 5, 7});
  expectNear(parent.transformDirection(Vec3::forward()), Vec3::right());
}

TEST_F(NodeFixture, WorldRotationComposesThroughTheParent) {
  child.setLocalRotation(Quat::angleAxis(90, Vec3::right()));
  // Local: up to forward; then the parent: forward to right.
  expectNear(child.rotation() * Vec3::up(), Vec3::right());
  expectNear(child.up(), Vec3::right());
  child.setRotation(Quat::identity());
  expectNear(child.localRotation() * Vec3::right(), Vec3::forward());
  expectAnglesNear(child.localEulerAngles(), {0, 270, 0});
  expectAnglesNear(child.eulerAngles(), {0, 0, 0});
}

TEST_F(NodeFixture, SetParentKeepsTheWorldPoseOrTheLocalOne) {
  Node& n = h.object("n", {5, 0, 0}).node();
  n.setRotation(Quat::euler(30, 0, 0));
  n.setLocalScale({4, 4, 4});
  n.setParent(&child, true);
  expectNear(n.position(), {5, 0, 0});
  expectAnglesNear(n.eulerAngles(), {30, 0, 0});
  // World scale (4, 4, 4) over the parent's (2, 1, 1).
  expectNear(n.localScale(), {2, 4, 4});
  n.setParent(nullptr, true);
  expectNear(n.position(), {5, 0, 0});
  expectNear(n.localScale(), {4, 4, 4});

  n.setLocalPosition({1, 0, 0});
  n.setParent(&parent, false);
  expectNear(n.localPosition(), {1, 0, 0});
  expectNear(n.position(), {1, 2, 1});
}

TEST_F(NodeFixture, SetParentRefusesCycles) {
  parent.setParent(&child, true);
  EXPECT_EQ(parent.parent(), nullptr);
  child.setParent(&child, true);
  EXPECT_EQ(child.parent(), &parent);
  ASSERT_EQ(parent.childCount(), 1);
  EXPECT_EQ(parent.child(0), &child);
  EXPECT_EQ(parent.child(1), nullptr);
}

}  // namespace
}  // namespace cm
