// The spring sheet: bands along local z, fractions from the distance to the
// target point at start, groups moved rigidly by their share of the target's
// displacement, and the procedural spring deformed in the holder's copy.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/shape.h"
#include "rig/SpringSheet.h"
#include "support/expect_vec.h"
#include "support/headless.h"

namespace cm {
namespace {

constexpr float kDt = 1.0f / 60.0f;

using test::expectNear;

// A sheet on a turned and moved object with a mesh of the given vertices,
// and a target node; positions are given in the sheet's local space.
struct SheetRig {
  test::Headless h;
  SceneObject& target = h.object("target");
  SceneObject& spring = h.staged("spring", {5, 1, 0});
  MeshHolder& holder = spring.addComponent<MeshHolder>();
  SpringSheet& sheet = spring.addComponent<SpringSheet>();
  std::shared_ptr<Mesh> shared = std::make_shared<Mesh>();

  explicit SheetRig(std::vector<Vec3> vertices, Vec3 targetLocal = {0, 0, -1}) {
    spring.node().setRotation(Quat::euler(0, 90, 0));
    shared->setVertices(std::move(vertices));
    holder.setSharedMesh(shared);
    sheet.TargetTransform = target.node();
    moveTarget(targetLocal);
  }
  void moveTarget(Vec3 local) { target.node().setPosition(spring.node().transformPoint(local)); }
  void start() {
    h.build();
    h.frames(1, kDt);
  }
  const std::vector<Vec3>& written() const { return holder.mesh()->vertices(); }
  std::vector<float> centreZ() const {
    std::vector<float> z;
    for (const VerticesGroup& g : sheet.VerticesGroups) z.push_back(g.StartCenterPoint().z);
    return z;
  }
};

TEST(SpringSheet, CutsTheVerticesIntoBandsAlongZ) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<float> z;
    float bandHeight;
    std::vector<float> centres;
  };
  const Case cases[] = {
      {"0.1 passes as the limit, 0.4 lies above 0.3", {0.4f, 0.1f, 0, 0.2f}, 0.1f, {0.05f, 0.2f, 0.4f}},
      {"all within one band", {0.3f, 0.25f, 0.2f}, 0.1f, {0.25f}},
      {"a negative height still ends: one band per z", {0.2f, 0, 0}, -1, {0, 0.2f}},
      {"no vertices, no bands", {}, 0.1f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Vec3> vertices;
    for (float z : c.z) vertices.push_back({0, 0, z});
    SheetRig r(vertices);
    r.sheet.MaxZDistBetweenVertices = c.bandHeight;
    r.start();
    ASSERT_EQ(r.centreZ().size(), c.centres.size());
    for (size_t i = 0; i < c.centres.size(); ++i) EXPECT_NEAR(r.centreZ()[i], c.centres[i], 1e-6f);
    EXPECT_EQ(r.written().size(), c.z.size());
    EXPECT_EQ(r.h.errors(), 0);
  }
  {  // A coordinate that is no number goes last, in a band of its own.
    SheetRig r({{0, 0, nan}, {0, 0, 0}, {0, 0, 0.05f}});
    r.start();
    ASSERT_EQ(r.sheet.VerticesGroups.size(), 2u);
    EXPECT_NEAR(r.centreZ()[0], 0.025f, 1e-6f);
  }
}

TEST(SpringSheet, VerticesJoinTheNearestBandCentreTiesGoingLow) {
  {  // (0, 0, 0.1) is built into the first band but lies nearer the second
     // band's centre; the seam at (-4, 0, 0) counts twice in the first mean.
    SheetRig r({{-4, 0, 0}, {-4, 0, 0}, {0, 0, 0.1f}, {0, 0, 0.3f}});
    r.start();
    ASSERT_EQ(r.sheet.VerticesGroups.size(), 2u);
    expectNear(r.sheet.VerticesGroups[0].StartCenterPoint(), {-8.0f / 3, 0, 0.1f / 3});
    const auto& low = r.sheet.VerticesGroups[0].VerticesCenterOffset();
    const auto& high = r.sheet.VerticesGroups[1].VerticesCenterOffset();
    ASSERT_EQ(low.size(), 2u);
    EXPECT_EQ(low[0].first, 0);
    EXPECT_EQ(low[1].first, 1);
    ASSERT_EQ(high.size(), 2u);
    EXPECT_EQ(high[0].first, 2);
    expectNear(high[0].second, {0, 0, -0.2f});
  }
  {  // (1, 0, 1) lies 1 from both centres, (1, 0, 0) and (0, 0, 1): the lower band takes it.
    SheetRig r({{0, 0, 0}, {2, 0, 0}, {1, 0, 1}, {-1, 0, 1}});
    r.start();
    ASSERT_EQ(r.sheet.VerticesGroups.size(), 2u);
    EXPECT_EQ(r.sheet.VerticesGroups[0].VerticesCenterOffset().size(), 3u);
    EXPECT_EQ(r.sheet.VerticesGroups[0].VerticesCenterOffset()[2].first, 2);
  }
}

TEST(SpringSheet, GroupsMoveByTheirShareOfTheTargetsDisplacement) {
  // Band centres 1 and 3 from the target point at start: shares 2/3 and 0.
  const std::vector<Vec3> start = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {-0.5f, 0, 2}, {0.5f, 0, 2}};
  SheetRig r(start, {0, 0, -1});
  // The stored rest point plays no part in the shares, only in the displacement.
  r.sheet.StartTargetPosition = {0, 0, -4};
  r.start();
  ASSERT_EQ(r.sheet.VerticesGroups.size(), 2u);
  EXPECT_NEAR(r.sheet.VerticesGroups[0].ProcentDeformstion, 2.0f / 3, 1e-6f);
  EXPECT_NEAR(r.sheet.VerticesGroups[1].ProcentDeformstion, 0, 1e-6f);
  EXPECT_NEAR(r.sheet.VerticesGroups[0].DistanceToTargetPoint, 1, 1e-5f);

  struct Step {
    Vec3 targetLocal;
    Vec3 nearShift;  // of the two vertices at z = 0
  };
  const Step steps[] = {
      {{0, 0, -4}, {0, 0, 0}},        // at rest: written back as they started
      {{0, 0, -3.7f}, {0, 0, 0.2f}},  // 0.3 along z from rest
      {{0.3f, -0.6f, -4}, {0.2f, -0.4f, 0}},
  };
  for (const Step& s : steps) {
    r.moveTarget(s.targetLocal);
    r.h.frames(1, kDt);
    expectNear(r.sheet.DiffTargetPosition(), s.targetLocal - Vec3{0, 0, -4}, 1e-5f);
    for (int i = 0; i < 4; ++i) expectNear(r.written()[i], start[i] + (i < 2 ? s.nearShift : Vec3{}), 1e-5f);
    expectNear(r.sheet.VerticesGroups[0].CurrentCenterPoint, s.nearShift, 1e-5f);
  }
  // Moving the target never changes the shares, and the shared mesh stays as authored.
  EXPECT_NEAR(r.sheet.VerticesGroups[0].ProcentDeformstion, 2.0f / 3, 1e-6f);
  EXPECT_EQ(r.shared->vertices(), start);
}

TEST(SpringSheet, DegenerateSharesLeaveTheMeshAsItWas) {
  const std::vector<Vec3> start = {{-1, 0, 0}, {1, 0, 0.05f}};
  for (Vec3 targetLocal : {Vec3{3, 0, 0}, Vec3{0, 0, 0.025f}}) {
    // One band: 1 - d / d = 0. A target on the only centre: 0 / 0, taken as 0.
    SheetRig r(start, targetLocal);
    r.start();
    r.moveTarget(targetLocal + Vec3{0, 2, 0});
    r.h.frames(2, kDt);
    EXPECT_EQ(r.sheet.VerticesGroups[0].ProcentDeformstion, 0);
    for (int i = 0; i < 2; ++i) expectNear(r.written()[i], start[i]);
  }
}

TEST(SpringSheet, RestPointTakesTheOffsetAsAWorldVector) {
  struct Case {
    Quat targetTurn;
    Vec3 diffRightAfter;  // world terms; the sheet is unturned here
  };
  // Turned 90 about up, the local x offset lands on world (0, 0, -1): the
  // target point and the rest point differ by (0, 0, -1) - (1, 0, 0).
  const Case cases[] = {{Quat::angleAxis(90, Vec3::up()), {-1, 0, -1}}, {Quat::identity(), {0, 0, 0}}};
  for (const Case& c : cases) {
    SheetRig r({{0, 0, 0}, {0, 0, 1}});
    r.spring.node().setRotation(Quat::identity());
    r.target.node().setRotation(c.targetTurn);
    r.sheet.OffsetTargetPosition = {1, 0, 0};
    r.start();
    const OperationInfo* op = r.sheet.typeInfo()->operation("UpdateStartPosition");
    ASSERT_TRUE(op);
    op->call(r.sheet, Value());
    expectNear(r.sheet.DiffTargetPosition(), c.diffRightAfter);
  }
}

TEST(SpringSheet, MissingTargetOrMeshIsReportedOnce) {
  {
    SheetRig r({{0, 0, 0}});
    r.sheet.TargetTransform = nullptr;
    r.start();
    r.h.frames(2, kDt);
    EXPECT_EQ(r.h.log().countContaining("targetTransform is null"), 1);
    EXPECT_EQ(r.h.errors(), 1);
    EXPECT_FALSE(r.sheet.enabled());
    EXPECT_FALSE(r.holder.mesh());
  }
  {
    test::Headless h;
    SceneObject& target = h.object("target");
    SceneObject& bare = h.staged("spring");
    auto& sheet = bare.addComponent<SpringSheet>();
    sheet.TargetTransform = target.node();
    h.build();
    h.frames(2, kDt);
    EXPECT_EQ(h.log().countContaining("meshFilter is null"), 1);
    EXPECT_EQ(h.errors(), 1);
    EXPECT_FALSE(sheet.enabled());
  }
}

TEST(SpringSheet, StretchesTheProceduralSpringTowardsItsTop) {
  test::Headless h;
  SceneObject& top = h.object("top mount", {0, 0.2f, 0});
  SceneObject& spring = h.staged("spring");
  spring.node().setRotation(Quat::euler(-90, 0, 0));  // local z up
  auto& shape = spring.addComponent<Shape>();
  shape.mesh = Shape::Mesh::CoilSpring;
  shape.radius = 0.06f;
  shape.length = 0.4f;
  shape.wireRadius = 0.008f;
  auto& holder = spring.addComponent<MeshHolder>();
  auto& sheet = spring.addComponent<SpringSheet>();
  sheet.TargetTransform = top.node();
  sheet.UpdateStartPosition();  // rest point: the top mount where it stands
  sheet.MaxZDistBetweenVertices = 0.05f;
  h.build();
  h.frames(1, kDt);
  ASSERT_GE(sheet.VerticesGroups.size(), 8u);
  const float topShare = sheet.VerticesGroups.back().ProcentDeformstion;
  // The top band's centre lies within a coil radius (0.06) and a band (0.05)
  // of the mount, the bottom one about a length (0.4) away.
  EXPECT_GT(topShare, 1 - std::hypot(0.06f, 0.05f) / 0.4f);
  EXPECT_EQ(sheet.VerticesGroups.front().ProcentDeformstion, 0);

  auto extent = [&] {
    float lo = 1e9f, hi = -1e9f;
    for (Vec3 v : holder.mesh()->vertices()) {
      lo = std::min(lo, v.z);
      hi = std::max(hi, v.z);
    }
    return std::pair{lo, hi};
  };
  const auto [lo0, hi0] = extent();
  const uint64_t revision = holder.mesh()->revision();
  top.node().setPosition({0, 0.3f, 0});  // 0.1 up, along the spring's local z
  h.frames(1, kDt);
  const auto [lo1, hi1] = extent();
  EXPECT_NEAR(lo1, lo0, 1e-6f);                    // the far end stays
  EXPECT_NEAR(hi1 - hi0, 0.1f * topShare, 1e-4f);  // the top follows by its share
  EXPECT_GT(holder.mesh()->revision(), revision);
  for (Vec3 n : holder.mesh()->normals()) ASSERT_NEAR(n.length(), 1, 1e-4f);
  EXPECT_EQ(h.errors(), 0);
}

// Normals as a full recomputation makes them: the area-weighted sum of the
// face normals at each vertex, normalised.
std::vector<Vec3> referenceNormals(const Mesh& m) {
  std::vector<Vec3> sum(m.vertices().size());
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  for (size_t i = 0; i < t.size(); i += 3) {
    const Vec3 face = cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
    for (size_t k = 0; k < 3; ++k) sum[t[i + k]] += face;
  }
  for (Vec3& n : sum) n = n.sqrLength() > 0 ? n / n.length() : Vec3::up();
  return sum;
}

TEST(SpringSheet, AfterManyFramesTheMeshIsAsIfRecomputedInFull) {
  test::Headless h;
  SceneObject& top = h.object("top mount", {0, 0.2f, 0});
  SceneObject& spring = h.staged("spring");
  spring.node().setRotation(Quat::euler(-90, 0, 0));
  auto& shape = spring.addComponent<Shape>();
  shape.mesh = Shape::Mesh::CoilSpring;
  shape.radius = 0.06f;
  shape.length = 0.4f;
  auto& holder = spring.addComponent<MeshHolder>();
  auto& sheet = spring.addComponent<SpringSheet>();
  sheet.TargetTransform = top.node();
  sheet.UpdateStartPosition();
  sheet.MaxZDistBetweenVertices = 0.02f;
  h.build();
  const std::vector<Vec3> rest = holder.sharedMesh()->vertices();
  // The target bobs and now and then stands still; a viewer reads the
  // normals only on some frames, and the tangents once.
  for (int frame = 0; frame < 40; ++frame) {
    if (frame % 9 != 4)
      top.node().setPosition({0.01f * std::sin(0.3f * frame), 0.2f + 0.05f * std::sin(0.5f * frame), 0});
    h.frames(1, kDt);
    if (frame % 7 == 0) {
      ASSERT_FALSE(holder.mesh()->normals().empty());
    }
    if (frame == 20) {
      ASSERT_FALSE(holder.mesh()->tangents().empty());
    }
  }
  const Mesh& mesh = *holder.mesh();
  const Vec3 d = sheet.DiffTargetPosition();
  ASSERT_GT(d.length(), 0.01f);
  for (const VerticesGroup& g : sheet.VerticesGroups)
    for (const auto& [i, offset] : g.VerticesCenterOffset())
      expectNear(mesh.vertices()[i], rest[i] + d * g.ProcentDeformstion, 1e-6f);

  const std::vector<Vec3> normals = referenceNormals(mesh);
  Mesh fresh;
  fresh.setVertices(mesh.vertices());
  fresh.setTriangles(mesh.triangles());
  fresh.setUv(mesh.uv());
  fresh.recalculateNormals();
  fresh.recalculateTangents();
  ASSERT_EQ(mesh.normals().size(), normals.size());
  for (size_t i = 0; i < normals.size(); ++i) {
    expectNear(mesh.normals()[i], normals[i], 1e-5f);
    expectNear(mesh.tangents()[i].direction, fresh.tangents()[i].direction, 1e-5f);
    ASSERT_EQ(mesh.tangents()[i].handedness, fresh.tangents()[i].handedness);
  }
  EXPECT_EQ(h.errors(), 0);
}

}  // namespace
}  // namespace cm
