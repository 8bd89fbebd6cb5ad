// The part boxes a camera frames are kept between frames: whatever changes
// in the scene, the kept boxes' corners must equal a fresh walk's, and the
// corners must be where the nodes' own transforms put them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mesh.h"
#include "platform/part_bounds.h"
#include "platform/part_info.h"
#include "platform/scene_object.h"
#include "support/headless.h"

namespace cm {
namespace {

// A car with a tilted, unevenly scaled frame holding a crank part (a shape
// with a mesh of its own) and a gear part with a child shape.
struct Car {
  // Members initialise in declaration order, so the harness has to come first: the references
  // below are bound to objects it creates.
  test::Headless h;
  SceneObject& root = h.object("car", {1, 0.5f, -2});
  SceneObject& frame = h.object("frame");
  SceneObject& crank = h.object("crank");
  SceneObject& gear = h.object("gear");
  SceneObject& tooth = h.object("tooth");
  Shape& toothShape = tooth.addComponent<Shape>();
  MeshHolder& crankMesh = crank.addComponent<MeshHolder>();

  Car() {
    root.node().setRotation(Quat::euler({0, 30, 0}));
    // Passing false keeps the local pose, so the frame takes on the car's position and turn
    // instead of staying put in the world.
    frame.node().setParent(&root.node(), false);
    frame.node().setLocalRotation(Quat::euler({20, 0, 10}));
    // With unequal factors under a tilt, scaling before rotating gives different corners from
    // rotating before scaling, so a wrong order shows up.
    frame.node().setLocalScale({1, 2, 0.5f});
    for (SceneObject* part : {&crank, &gear}) {
      part->node().setParent(&frame.node(), false);
      part->addComponent<PartInfo>();
    }
    crank.addComponent<Shape>();
    crank.node().setLocalPosition({0.3f, 0, 0});
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices({{-0.1f, 0, 0}, {0.1f, 0.2f, 0.05f}});
    // After this call mesh() returns the holder's own working copy, which the vertex-change case
    // edits; before it, mesh() is null.
    crankMesh.setMesh(mesh);
    tooth.node().setParent(&gear.node(), false);
    // Off the gear's axis, so turning the gear also carries the tooth: at 70 degrees about z, (0,
    // 0.4, 0) goes to about (-0.376, 0.137, 0).
    tooth.node().setLocalPosition({0, 0.4f, 0});
    toothShape.mesh = Shape::Mesh::Cylinder;
  }
};

void expectSameCorners(const std::vector<Vec3>& got, const std::vector<Vec3>& want) {
  // A size mismatch leaves this helper before the loop can index past the shorter list; the
  // calling test still runs on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-5f) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-5f) << i;
    EXPECT_NEAR(got[i].z, want[i].z, 1e-5f) << i;
  }
}

TEST(PartBoxCache, FollowsEveryChangeAFreshWalkSees) {
  struct Case {
    const char* change;
    std::function<void(Car&)> apply;
  };
  const std::vector<Case> cases = {
      {"a part moves and turns",
       [](Car& c) {
         c.gear.node().setLocalPosition({0, -0.2f, 0.1f});
         c.gear.node().setLocalRotation(Quat::euler({0, 0, 70}));
       }},
      {"the whole car moves", [](Car& c) { c.root.node().setPosition({5, 1, 3}); }},
      {"a shape's dimensions change", [](Car& c) { c.toothShape.radius = 1.5f; }},
      {"a shape's mesh kind changes", [](Car& c) { c.toothShape.mesh = Shape::Mesh::CoilSpring; }},
      {"a mesh's vertices change",
       [](Car& c) { c.crankMesh.mesh()->setVertices({{-0.1f, 0, 0}, {0.9f, 0.2f, 0.05f}}); }},
      {"a mesh is replaced",
       [](Car& c) {
         auto other = std::make_shared<Mesh>();
         other->setVertices({{0, -1, 0}, {0.3f, 0, 0.7f}});
         c.crankMesh.setMesh(other);
       }},
      {"a part is added",
       [](Car& c) {
         SceneObject& pad = c.h.object("pad");
         // Hung below the frame so that a walk starting at the car's root reaches it.
         pad.node().setParent(&c.frame.node(), false);
         pad.node().setLocalPosition({-1, 0, 0});
         pad.addComponent<PartInfo>();
         pad.addComponent<Shape>();
       }},
      {"a part is hidden", [](Car& c) { c.gear.setActive(false); }},
      {"a shape is disabled", [](Car& c) { c.toothShape.setEnabled(false); }},
      {"a part loses its description", [](Car& c) { c.crank.findComponent<PartInfo>()->setEnabled(false); }},
      {"a part is destroyed", [](Car& c) { c.h.engine.destroy(c.gear); }},
      {"a shape moves to another part", [](Car& c) { c.tooth.node().setParent(&c.crank.node(), false); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.change);
    // A new car and cache for each case, so no change carries over into the next.
    Car car;
    PartBoxCache cache;
    // Fills the cache, and keeps the corners by value so the later call can't alter them.
    const std::vector<Vec3> before = cornersOf(cache.boxes(car.root));
    expectSameCorners(before, cornersOf(partBoxes(car.root)));
    k.apply(car);
    // The same cache is asked again without being told of the change; it has to notice by itself.
    const std::vector<Vec3> after = cornersOf(cache.boxes(car.root));
    expectSameCorners(after, cornersOf(partBoxes(car.root)));
    // Without this, a case that moved no corner would pass even with a cache that never refreshed.
    EXPECT_NE(after, before);
  }
}

TEST(PartBoxCache, CornersAreWhereTheNodesPutThem) {
  Car car;
  PartBoxCache cache;
  const std::vector<PartBox>& boxes = cache.boxes(car.root);
  // Crank and gear give one box each; the gear has no shape of its own, so its box comes from the
  // tooth.
  ASSERT_EQ(boxes.size(), 2u);
  const std::vector<Vec3> corners = cornersOf(boxes);
  std::vector<Vec3> want;
  // Bits 0, 1 and 2 of i pick hi or lo for x, y and z, so i = 5 is hi x, lo y, hi z. Corners are
  // compared by index, so this order must match that of cornersOf.
  for (const PartBox& b : boxes)
    for (int i = 0; i < 8; ++i)
      want.push_back(b.shape->node().transformPoint(
          {i & 1 ? b.box.hi.x : b.box.lo.x, i & 2 ? b.box.hi.y : b.box.lo.y, i & 4 ? b.box.hi.z : b.box.lo.z}));
  expectSameCorners(corners, want);
}

}  // namespace
}  // namespace cm
