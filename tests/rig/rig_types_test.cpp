/*
 * Pins down how a named direction or axis becomes a rotation, where the helper node of an axle is
 * placed, and which part of a transform the single-component setters change. A direction goes
 * through restRotation, which gives an optional quaternion; applyRestRotation leaves the node's
 * rotation alone where that is empty and replaces it otherwise. Tests that need nodes build them
 * in their own headless engine, so no scene state carries over from one to the next. Vectors are
 * compared through one helper with an absolute tolerance per component.
 */
#include "rig/rig_types.h"

#include <gtest/gtest.h>

#include "support/headless.h"

namespace cm {
namespace {

using D = Direction::EnumDirection;

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Which of the node's own axes ends up along the helper's forward axis.
TEST(RestRotation, LaysTheNamedNodeAxisOnHelperForward) {
  // nodeAxis is the local axis that the rotation must carry onto forward. Left pairs with the
  // right axis and Right with the left one, while Back, Up and Down pair with the axis of their
  // own name.
  struct Case {
    D direction;
    Vec3 nodeAxis;
  };
  const Case cases[] = {
      {D::Back, Vec3::back()}, {D::Left, Vec3::right()}, {D::Right, Vec3::left()},
      {D::Up, Vec3::up()},     {D::Down, Vec3::down()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    auto q = restRotation(c.direction);
    // Stops here on an empty optional, since the lines below dereference it.
    ASSERT_TRUE(q.has_value());
    // One mapped axis leaves the roll about forward open; the second axis checked below settles
    // the whole rotation.
    expectNear(*q * c.nodeAxis, Vec3::forward());
    // The up axis stays in the horizontal turns, and left/right stay for the vertical ones.
    if (c.direction == D::Up || c.direction == D::Down)
      expectNear(*q * Vec3::right(), Vec3::right());
    else
      expectNear(*q * Vec3::up(), Vec3::up());
  }
}

TEST(RestRotation, NoneAndForwardKeepTheLocalRotation) {
  test::Headless h;
  Node& n = h.object("n").node();
  // A rotation other than identity, so that a reset to identity would show as a change.
  const Quat before = Quat::euler(10, 20, 30);
  for (D d : {D::None, D::Forward}) {
    n.setLocalRotation(before);
    EXPECT_FALSE(restRotation(d).has_value());
    applyRestRotation(n, d);
    EXPECT_LT(angleBetween(n.localRotation(), before), 1e-3f);
  }
  // Other directions replace it, whatever was there.
  applyRestRotation(n, D::Left);
  // Holds only if the old rotation is dropped: composed with the earlier (10, 20, 30) turn, the
  // right axis would miss forward.
  expectNear(n.localRotation() * Vec3::right(), Vec3::forward());
}

TEST(Axis, UnitVectorsAndTurningSense) {
  expectNear(axisVector(Axis::X), {-1, 0, 0});
  expectNear(axisVector(Axis::Y), {0, 1, 0});
  expectNear(axisVector(Axis::Z), {0, 0, 1});
  // +90 about X (left) is -90 about +x: up goes to back, not forward.
  expectNear(Quat::angleAxis(90, axisVector(Axis::X)) * Vec3::up(), Vec3::back());
}

// For loading values that hold no references: an attempt to resolve one throws at the value's
// position and fails the test.
struct NullRefs : RefReader {
  SceneObject& resolveObject(const Value& v) override { throw FieldError("no objects here", v.pos); }
  Prefab resolvePrefab(const Value& v) override { throw FieldError("no templates here", v.pos); }
};

TEST(Direction, LoadsBothFieldsIndependentlyAndRefusesUnknownDirections) {
  NullRefs refs;
  Value v = Value::object();
  v.set("direction", Value::number(3));
  v.set("vector3", Value::array({Value::number(0), Value::number(0.5), Value::number(2)}));
  Direction d;
  Codec<Direction>::load(d, v, refs);
  EXPECT_EQ(d.direction, D::Left);
  EXPECT_EQ(d.vector3, Vec3(0, 0.5f, 2));
  // The rest rotation depends on `direction` only.
  expectNear(*restRotation(d.direction) * Vec3::right(), Vec3::forward());

  // vector3 is still valid in the object, so the refusal comes from the direction number alone.
  for (double bad : {7.0, -1.0}) {
    v.set("direction", Value::number(bad));
    EXPECT_THROW(Codec<Direction>::load(d, v, refs), FieldError);
  }
  // Starts at Y so that the check after the throw shows a refused load leaves the old value in
  // place.
  Axis a = Axis::Y;
  EXPECT_THROW(Codec<Axis>::load(a, Value::number(3), refs), FieldError);
  EXPECT_EQ(a, Axis::Y);
}

TEST(AxleTransformHelper, SitsUnderTheNodesParentAtTheNodesWorldPosition) {
  test::Headless h;
  Node& parent = h.object("parent", {1, 2, 3}).node();
  parent.setRotation(Quat::euler(0, 90, 0));
  parent.setLocalScale({2, 2, 2});
  Node& n = h.object("n").node();
  n.setParent(&parent, false);
  // The parent doubles this offset to (2, 0, 0) and its quarter turn about up makes that (0, 0,
  // -2), so the node stands at (1, 2, 1) in the world.
  n.setLocalPosition({1, 0, 0});
  n.setLocalRotation(Quat::euler(30, 0, 0));
  const Vec3 nodeWorld = n.position();

  Node& helper = createAxleTransformHelper(h.engine, n);
  // A second call for the same node must give a node of its own, not the first helper again.
  Node& second = createAxleTransformHelper(h.engine, n);

  EXPECT_EQ(helper.object().name(), "AxleTransformHelper");
  EXPECT_NE(&helper, &second);
  EXPECT_EQ(helper.parent(), &parent);
  expectNear(helper.position(), nodeWorld);
  // World rotation and scale come out neutral although the parent is turned by 90 and scaled by 2,
  // so the helper's local values must cancel the parent's; its local scale is 0.5.
  EXPECT_LT(angleBetween(helper.rotation(), Quat::identity()), 1e-3f);
  expectNear(helper.lossyScale(), Vec3::one());
  // The node itself is untouched.
  EXPECT_EQ(n.parent(), &parent);
  expectNear(n.position(), nodeWorld);

  Node& root = h.object("root", {4, 5, 6}).node();
  Node& rootHelper = createAxleTransformHelper(h.engine, root);
  EXPECT_EQ(rootHelper.parent(), nullptr);
  expectNear(rootHelper.position(), {4, 5, 6});
}

// Each setter replaces one component of one value and writes the other two
// back as they were read, on a node under a moved, turned and scaled parent.
TEST(TransformExtensions, EachSetterReplacesOneComponentAndKeepsTheOthers) {
  using Setter = void (*)(Node&, float);
  using Getter = Vec3 (*)(const Node&);
  // get reads the same vector that set writes to, and index names the component that set replaces.
  struct Case {
    const char* name;
    Setter set;
    Getter get;
    int index;
    float value;
  };
  Getter pos = [](const Node& n) { return n.position(); };
  Getter local = [](const Node& n) { return n.localPosition(); };
  Getter euler = [](const Node& n) { return n.eulerAngles(); };
  Getter localEuler = [](const Node& n) { return n.localEulerAngles(); };
  Getter scl = [](const Node& n) { return n.localScale(); };
  using T = TransformExtensions;
  // Angles are written as they read back, within 0 to 360, and x stays clear of 90, where y and z
  // could not be told apart.
  const Case cases[] = {
      {"SetPosX", T::SetPosX, pos, 0, 7},
      {"SetPosY", T::SetPosY, pos, 1, -2},
      {"SetPosZ", T::SetPosZ, pos, 2, 0.5f},
      {"SetLocalX", T::SetLocalX, local, 0, 7},
      {"SetLocalY", T::SetLocalY, local, 1, -2},
      {"SetLocalZ", T::SetLocalZ, local, 2, 0.5f},
      {"SetEulerX", T::SetEulerX, euler, 0, 40},
      {"SetEulerY", T::SetEulerY, euler, 1, 200},
      {"SetEulerZ", T::SetEulerZ, euler, 2, 300},
      {"SetLocalEulerX", T::SetLocalEulerX, localEuler, 0, 40},
      {"SetLocalEulerY", T::SetLocalEulerY, localEuler, 1, 200},
      {"SetLocalEulerZ", T::SetLocalEulerZ, localEuler, 2, 300},
      {"SetLocalScaleX", T::SetLocalScaleX, scl, 0, 3},
      {"SetLocalScaleY", T::SetLocalScaleY, scl, 1, 0.25f},
      {"SetLocalScaleZ", T::SetLocalScaleZ, scl, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Headless h;
    Node& parent = h.object("parent", {10, -4, 2}).node();
    parent.setRotation(Quat::euler(0, 30, 0));
    parent.setLocalScale({2, 2, 2});
    Node& n = h.object("n").node();
    n.setParent(&parent, false);
    n.setLocalPosition({1, 5, 3});
    n.setLocalEulerAngles({10, 20, 30});
    n.setLocalScale({1.5f, 0.5f, 2});

    const Vec3 before = c.get(n);
    c.set(n, c.value);
    // Built from the reading, since world values differ from the local ones set above: world y
    // starts at -4 + 2 * 5 = 6, and SetPosY to -2 needs a local y of 1.
    Vec3 expected = before;
    expected[c.index] = c.value;
    expectNear(c.get(n), expected, 1e-3f);
  }
}

TEST(TransformExtensions, WorldSetterUnderMovedParentChangesLocalAccordingly) {
  test::Headless h;
  Node& parent = h.object("parent", {0, 3, 0}).node();
  Node& n = h.object("n", {1, 5, 3}).node();
  // Passing true keeps the world position, so local y becomes 5 - 3 = 2; setting world y to 2 must
  // then give 2 - 3 = -1.
  n.setParent(&parent, true);
  TransformExtensions::SetPosY(n, 2);
  expectNear(n.position(), {1, 2, 3});
  expectNear(n.localPosition(), {1, -1, 3});
}

// At x = 90 the Euler reading folds z into y; the setters keep what is read, not what was written.
TEST(TransformExtensions, EulerSettersKeepTheAnglesAsReadAtGimbalLock) {
  test::Headless h;
  Node& n = h.object("n").node();
  n.setLocalEulerAngles({90, 20, 30});
  // With x at 90, y and z turn about the same line and only their difference counts: 20 - 30 =
  // -10, read as 350 with z at 0.
  expectNear(n.localEulerAngles(), {90, 350, 0}, 1e-2f);
  // Writes back the z that was read, 0. Had the 30 written earlier been kept, y would read 50 - 30
  // = 20.
  TransformExtensions::SetLocalEulerY(n, 50);
  expectNear(n.localEulerAngles(), {90, 50, 0}, 1e-2f);
  expectNear(n.localRotation() * Vec3::forward(), Quat::euler(90, 50, 0) * Vec3::forward(), 1e-3f);
}

}  // namespace
}  // namespace cm
