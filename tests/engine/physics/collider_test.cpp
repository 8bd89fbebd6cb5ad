/*
 * Builds small headless scenes, lets physics run for a set time and judges the colliders by where
 * bodies end up. Resting heights show that sizes, scales and directions reach the physics shapes,
 * and a ball falling through shows that broken ground data made no surface. The last test needs no
 * stepping: it checks which rigidbody a collider reports.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody_impl.h"
#include "support/headless.h"

namespace cm {
namespace {

// Each primitive, dropped upright, comes to rest on the ground at its half height.
TEST(Collider, PrimitivesRestAtTheirHalfHeight) {
  // `add` puts the collider, and any scale, on an empty object; the body is added later by the
  // shared loop. `halfHeight` is in world units, after scaling.
  struct Case {
    const char* name;
    std::function<void(SceneObject&)> add;
    float halfHeight;
  };
  const Case cases[] = {
      {"box",
       [](SceneObject& o) {
         o.addComponent<BoxCollider>().size = {0.4f, 0.6f, 0.2f};
       },
       0.3f},
      {"sphere", [](SceneObject& o) { o.addComponent<SphereCollider>().radius = 0.25f; }, 0.25f},
      {"capsule",
       [](SceneObject& o) {
         auto& c = o.addComponent<CapsuleCollider>();
         c.radius = 0.1f;
         // Height counts the round ends: 0.8 / 2 gives the expected 0.4, while caps added on top
         // would give 0.5.
         c.height = 0.8f;
       },
       0.4f},
      {"cylinder",
       [](SceneObject& o) {
         auto& c = o.addComponent<CylinderCollider>();
         c.radius = 0.2f;
         c.height = 0.5f;
       },
       0.25f},
      {"scaled box",
       [](SceneObject& o) {
         // Only y is scaled, so the box is 0.3 × 2 = 0.6 tall and rests at 0.3.
         o.node().setLocalScale({1, 2, 1});
         o.addComponent<BoxCollider>().size = {0.4f, 0.3f, 0.4f};
       },
       0.3f},
      {"scaled cylinder on its side",
       [](SceneObject& o) {
         // Lying down, the cylinder rests on its curved side, so the radius decides: 0.1 × 2 =
         // 0.2. The length must not affect the result.
         o.node().setLocalScale({2, 2, 2});
         auto& c = o.addComponent<CylinderCollider>();
         c.radius = 0.1f;
         c.height = 0.3f;
         c.direction = 0;  // along x
       },
       0.2f},
      {"scaled capsule on its side",
       [](SceneObject& o) {
         o.node().setLocalScale({2, 2, 2});
         auto& c = o.addComponent<CapsuleCollider>();
         c.radius = 0.1f;
         c.height = 0.6f;
         // The same 0.1 × 2 = 0.2 as for the cylinder, now along the other horizontal axis.
         c.direction = 2;  // along z
       },
       0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, so no earlier shape is left on the ground to be landed on.
    test::Headless h;
    // The slab is 2 thick and centred at y = -1, which puts its top at y = 0; a resting height is
    // then the object's own y.
    h.object("ground", {0, -1, 0}).addComponent<BoxCollider>().size = {20, 2, 20};
    SceneObject& o = h.object(c.name, {0, 1, 0});
    c.add(o);
    o.addComponent<RigidbodyImpl>();
    h.seconds(3, 0.02f);
    EXPECT_NEAR(o.node().position().y, c.halfHeight, 0.01f);
  }
}

// Ground as a triangle mesh and as a height field: a ball rests on the surface.
TEST(Collider, MeshAndHeightFieldGroundsCarryABall) {
  for (bool field : {false, true}) {
    SCOPED_TRACE(field ? "height field" : "mesh");
    test::Headless h;
    // Raising the ground to 0.5 also tests that the node's position is applied: the ball must rest
    // at 0.5 + 0.2 = 0.7.
    SceneObject& g = h.object("ground", {0, 0.5f, 0});
    if (field) {
      auto& hf = g.addComponent<HeightFieldCollider>();
      hf.columns = 3;
      hf.rows = 3;
      hf.cellSize = 5;
      // One height for each grid point, 3 × 3 = 9, all level with the node.
      hf.heights = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    } else {
      auto& m = g.addComponent<MeshCollider>();
      m.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
      // Two triangles make the square, both wound so that the cross product of their edges in
      // index order points up.
      m.indices = {0, 2, 1, 0, 3, 2};
    }
    // With x equal to z the ball comes down on the diagonal shared by the two mesh triangles, so
    // the seam must carry it too.
    SceneObject& ball = h.object("ball", {1, 2, 1});
    ball.addComponent<SphereCollider>().radius = 0.2f;
    ball.addComponent<RigidbodyImpl>();
    h.seconds(2, 0.02f);
    EXPECT_NEAR(ball.node().position().y, 0.7f, 0.01f);
    EXPECT_EQ(h.errors(), 0);
  }
}

TEST(Collider, BrokenGroundDataIsReportedAndLeftEmpty) {
  test::Headless h;
  auto& m = h.object("mesh").addComponent<MeshCollider>();
  m.vertices = {{0, 0, 0}, {1, 0, 0}};
  // Index 2 is out of range, as there are only vertices 0 and 1.
  m.indices = {0, 1, 2};
  auto& hf = h.object("field").addComponent<HeightFieldCollider>();
  hf.columns = 3;
  hf.rows = 3;
  // A 3 × 3 grid needs nine heights and gets two.
  hf.heights = {0, 1};
  SceneObject& ball = h.object("ball", {0, 1, 0});
  ball.addComponent<SphereCollider>();
  ball.addComponent<RigidbodyImpl>();
  h.seconds(0.5f, 0.02f);
  // One error for each broken collider, not one for each physics step.
  EXPECT_EQ(h.errors(), 2);
  EXPECT_NE(h.allLog().find("MeshCollider on 'mesh'"), std::string::npos);
  EXPECT_NE(h.allLog().find("HeightFieldCollider on 'field'"), std::string::npos);
  EXPECT_LT(ball.node().position().y, 0);  // fell through: nothing there
}

TEST(Collider, AttachedRigidbodyIsTheNearestUpTheParents) {
  test::Headless h;
  SceneObject& car = h.object("car");
  auto& rb = car.addComponent<RigidbodyImpl>();
  SceneObject& part = h.object("part");
  // The part has no body of its own, so the search has to climb to the car.
  part.node().setParent(&car.node(), false);
  auto& c = part.addComponent<BoxCollider>();
  auto& loose = h.object("loose").addComponent<SphereCollider>();
  // Compares addresses: it must be the car's own body. The loose sphere has no body on itself or
  // above it and gets an empty reference.
  EXPECT_EQ(c.attachedRigidbody().tryGet(), &rb);
  EXPECT_FALSE(loose.attachedRigidbody());
  EXPECT_EQ(part.tag(), c.colliderTag());
}

}  // namespace
}  // namespace cm
