// Meshes: normals and tangents recomputed from the geometry, guarded index
// lists, shifting along one direction, and the holder's private working copy
// of the procedural spring.
#include "platform/mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/errors.h"
#include "platform/procedural_mesh.h"
#include "platform/shape.h"
#include "support/expect_vec.h"
#include "support/headless.h"

namespace cm {
namespace {

using test::expectNear;

// A unit square in the x-y plane facing +z, its u running along `uAxis` x.
Mesh square(float uAlongX = 1) {
  Mesh m;
  m.setVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  m.setTriangles({0, 1, 2, 0, 2, 3});
  const float u0 = uAlongX > 0 ? 0.0f : 1.0f;
  m.setUv({{u0, 0}, {1 - u0, 0}, {1 - u0, 1}, {u0, 1}});
  return m;
}

TEST(Mesh, NormalsAreAreaWeightedFaceNormals) {
  Mesh flat = square();
  flat.recalculateNormals();
  for (Vec3 n : flat.normals()) expectNear(n, {0, 0, 1});

  // A roof: two equal faces meeting at a right angle along the x axis. The
  // ridge vertices take the mean direction, the eaves their own face's.
  Mesh roof;
  roof.setVertices({{0, 0, 0}, {1, 0, 0}, {1, -1, 1}, {0, -1, 1}, {1, -1, -1}, {0, -1, -1}});
  roof.setTriangles({0, 3, 2, 0, 2, 1, 0, 1, 4, 0, 4, 5});
  roof.recalculateNormals();
  const float s = std::sqrt(0.5f);
  expectNear(roof.normals()[0], {0, 1, 0});
  expectNear(roof.normals()[1], {0, 1, 0});
  expectNear(roof.normals()[3], {0, s, s});
  expectNear(roof.normals()[5], {0, s, -s});
}

TEST(Mesh, TangentsFollowTheTextureU) {
  for (float uAlongX : {1.0f, -1.0f}) {
    SCOPED_TRACE(uAlongX);
    Mesh m = square(uAlongX);
    m.recalculateNormals();
    m.recalculateTangents();
    for (const Tangent& t : m.tangents()) {
      expectNear(t.direction, {uAlongX, 0, 0});
      // v runs along +y either way: cross(normal, tangent) × handedness is +y.
      EXPECT_EQ(t.handedness, uAlongX);
    }
  }
  // Without texture coordinates the tangent is still a unit vector across the normal.
  Mesh bare;
  bare.setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  bare.setTriangles({0, 1, 2});
  bare.recalculateTangents();
  for (const Tangent& t : bare.tangents()) {
    EXPECT_NEAR(t.direction.length(), 1, 1e-5f);
    EXPECT_NEAR(dot(t.direction, bare.normals()[0]), 0, 1e-5f);
  }
}

TEST(Mesh, BadIndexListsAreRefusedAndShorterVertexListsDropTheirTriangles) {
  Mesh m = square();
  EXPECT_THROW(m.setTriangles({0, 1, 4}), ScriptError);
  EXPECT_THROW(m.setTriangles({0, 1}), ScriptError);
  EXPECT_THROW(m.setTriangles({0, -1, 2}), ScriptError);
  EXPECT_THROW(m.setUv({}), ScriptError);
  EXPECT_EQ(m.triangles().size(), 6u);
  m.setVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});  // vertex 3 is gone, and its triangle
  EXPECT_EQ(m.triangles(), (std::vector<int32_t>{0, 1, 2}));
  m.recalculateNormals();
  m.recalculateTangents();
  EXPECT_EQ(m.normals().size(), 3u);
  m.setVertices({});
  m.recalculateNormals();
  EXPECT_TRUE(m.triangles().empty());
}

TEST(Mesh, RecalculationsAreMadeWhenReadFromTheMeshAsItIsThen) {
  Mesh m = square();
  m.recalculateNormals();
  m.recalculateTangents();
  // Tilted out of its plane before anything is read: what is read belongs to the new shape.
  m.setVertices({{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 0}});
  const float s = std::sqrt(0.5f);
  for (Vec3 n : m.normals()) expectNear(n, {-s, 0, s});
  for (const Tangent& t : m.tangents()) expectNear(t.direction, {s, 0, s});

  // The same positions again change nothing; new ones leave the channels as
  // they were until recalculated.
  const uint64_t revision = m.revision();
  m.setVertices(std::vector<Vec3>(m.vertices()));
  EXPECT_EQ(m.revision(), revision);
  m.setVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  EXPECT_GT(m.revision(), revision);
  expectNear(m.normals()[0], {-s, 0, s});
  // Tangents asked for now are made against the old normals; once the
  // normals are recalculated, tangents asked for again follow them.
  m.recalculateTangents();
  EXPECT_NEAR(dot(m.tangents()[0].direction, {-s, 0, s}), 0, 1e-5f);
  m.recalculateNormals();
  m.recalculateTangents();
  expectNear(m.normals()[0], {0, 0, 1});
  expectNear(m.tangents()[0].direction, {1, 0, 0});

  // A copy carries a pending request with it.
  m.setVertices({{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 0}});
  m.recalculateNormals();
  const Mesh copy = m;
  expectNear(copy.normals()[2], {-s, 0, s});
}

// A strip of 2 × 5 vertices along z, bent so that its faces differ, with u
// along x and v along z; row r at z = r.
Mesh bentStrip() {
  Mesh m;
  std::vector<Vec3> v;
  std::vector<TexCoord> uv;
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 2; ++c) {
      v.push_back({static_cast<float>(c), 0.3f * static_cast<float>(r * r) * 0.25f, static_cast<float>(r)});
      uv.push_back({static_cast<float>(c), 0.25f * static_cast<float>(r)});
    }
  m.setVertices(v);
  std::vector<int32_t> t;
  for (int r = 0; r < 4; ++r) {
    const int a = 2 * r;
    t.insert(t.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  m.setTriangles(t);
  m.setUv(uv);
  return m;
}

TEST(Mesh, AShiftAlongOneDirectionGivesTheNormalsAndTangentsOfAFullRecalculation) {
  struct Case {
    const char* what;
    std::vector<float> rowWeight;
    Vec3 d;
  };
  const Case cases[] = {
      {"rows apart", {0, 0, 0.5f, 1, 1}, {0.1f, 0.4f, -0.2f}},
      {"every row its own", {0, 0.25f, 0.5f, 0.75f, 1}, {0, -0.7f, 0.3f}},
      {"one weight: a rigid move", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {1, 2, 3}},
      {"folded back over itself", {0, 0, 0, 3, 3}, {0, 0, -1.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh m = bentStrip();
    const std::vector<Vec3> rest = m.vertices();
    std::vector<float> weights;
    for (float w : c.rowWeight) weights.insert(weights.end(), {w, w});
    m.setShiftWeights(rest, weights);
    // Shifted twice, read once between: what is read belongs to the last shape.
    for (Vec3 d : {c.d * 0.5f, c.d}) {
      m.shiftAlong(d);
      m.recalculateNormals();
      m.recalculateTangents();
      ASSERT_EQ(m.normals().size(), rest.size());
    }
    Mesh full;
    full.setVertices(m.vertices());
    full.setTriangles(m.triangles());
    full.setUv(m.uv());
    full.recalculateNormals();
    full.recalculateTangents();
    for (size_t i = 0; i < rest.size(); ++i) {
      ASSERT_EQ(m.vertices()[i], c.d * weights[i] + rest[i]) << i;
      expectNear(m.normals()[i], full.normals()[i], 1e-5f);
      expectNear(m.tangents()[i].direction, full.tangents()[i].direction, 1e-5f);
      ASSERT_EQ(m.tangents()[i].handedness, full.tangents()[i].handedness) << i;
    }
  }
}

TEST(Mesh, TheShiftIsDroppedByOtherPositionsAndRefusedWithoutWeights) {
  Mesh m = bentStrip();
  EXPECT_THROW(m.shiftAlong({0, 1, 0}), ScriptError);
  EXPECT_THROW(m.setShiftWeights(m.vertices(), std::vector<float>(3, 1.0f)), ScriptError);
  EXPECT_FALSE(m.hasShiftWeights());
  std::vector<float> weights(10, 0);
  weights[8] = weights[9] = 1;
  m.setShiftWeights(m.vertices(), weights);
  m.shiftAlong({0, 1, 0});
  m.recalculateNormals();
  const Vec3 tipNormal = m.normals()[8];
  // The same shift again changes nothing.
  const uint64_t revision = m.revision();
  m.shiftAlong({0, 1, 0});
  EXPECT_EQ(m.revision(), revision);

  // Flattened by other positions: the weights go, and the normals are made
  // in full from the flat shape.
  std::vector<Vec3> flat = m.vertices();
  for (Vec3& v : flat) v.y = 0;
  m.setVertices(flat);
  EXPECT_FALSE(m.hasShiftWeights());
  m.recalculateNormals();
  for (Vec3 n : m.normals()) expectNear(n, {0, 1, 0}, 1e-6f);
  EXPECT_GT(std::fabs(tipNormal.z), 0.1f);
  EXPECT_THROW(m.shiftAlong({0, 1, 0}), ScriptError);
}

TEST(MeshHolder, SharedSpringFromTheShapeAndAPrivateWorkingCopy) {
  test::Headless h;
  SceneObject& spring = h.object("spring");
  auto& shape = spring.addComponent<Shape>();
  shape.mesh = Shape::Mesh::CoilSpring;
  shape.radius = 0.1f;
  shape.length = 0.4f;
  shape.wireRadius = 0.01f;
  auto& holder = spring.addComponent<MeshHolder>();
  std::shared_ptr<const Mesh> shared = holder.sharedMesh();
  ASSERT_TRUE(shared);
  EXPECT_EQ(holder.sharedMesh(), shared);  // built once
  EXPECT_FALSE(holder.mesh());

  // The wire runs on a helix of radius 0.1 over the length along local z;
  // each smooth normal points out of the wire.
  float zMin = 1e9f, zMax = -1e9f;
  for (size_t i = 0; i < shared->vertices().size(); ++i) {
    const Vec3 v = shared->vertices()[i];
    zMin = std::min(zMin, v.z);
    zMax = std::max(zMax, v.z);
    const float radial = std::hypot(v.x, v.y);
    ASSERT_GE(radial, 0.09f - 1e-5f);
    ASSERT_LE(radial, 0.11f + 1e-5f);
    const Vec3 axisPoint = Vec3{v.x, v.y, 0}.normalized() * 0.1f;
    const Vec3 outOfWire = Vec3{v.x - axisPoint.x, v.y - axisPoint.y, 0};
    if (outOfWire.length() > 0.008f) {
      ASSERT_GT(dot(shared->normals()[i], outOfWire.normalized()), 0.7f) << i;
    }
  }
  EXPECT_NEAR(zMin, -0.2f, 0.011f);
  EXPECT_NEAR(zMax, 0.2f, 0.011f);

  const Vec3 first = shared->vertices()[0];
  holder.setMesh(shared);
  ASSERT_TRUE(holder.mesh());
  std::vector<Vec3> moved = holder.mesh()->vertices();
  for (Vec3& v : moved) v.z += 1;
  holder.mesh()->setVertices(moved);
  EXPECT_EQ(shared->vertices()[0], first);
  EXPECT_EQ(holder.mesh()->vertices()[0], first + Vec3(0, 0, 1));
  EXPECT_NE(holder.mesh()->id(), shared->id());

  // No Shape and nothing set: no mesh.
  EXPECT_FALSE(h.object("empty").addComponent<MeshHolder>().sharedMesh());
}

}  // namespace
}  // namespace cm
