// The spring sheet's banding and nearest-centre assignment against the plain
// method (scan the whole remaining list for each band, every band centre for
// each vertex), on the shipped springs and on generated ones with many bands,
// seams, ties and coordinates that are no finite numbers. The groups must come
// out the same, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/files/scene_file.h"
#include "engine/program/program.h"
#include "engine/scene.h"
#include "rig/SpringSheet.h"
#include "support/headless.h"

namespace cm {
namespace {

struct Group {
  Vec3 centre;
  std::vector<std::pair<int32_t, Vec3>> members;
};

// The plain method: each band is every entry that passes, scanning the whole
// remaining list.
std::vector<Group> plainGrouping(const std::vector<Vec3>& vertices, float bandHeight) {
  std::vector<Vec3> remaining = vertices;
  std::stable_sort(remaining.begin(), remaining.end(),
                   [](Vec3 a, Vec3 b) { return !std::isnan(a.z) && (std::isnan(b.z) || a.z < b.z); });
  std::vector<Group> groups;
  while (!remaining.empty()) {
    const float limit = remaining.front().z + bandHeight;
    std::vector<Vec3> band, rest;
    for (Vec3 v : remaining) (limit > v.z || approximately(limit, v.z) ? band : rest).push_back(v);
    if (band.empty()) {  // not even the first entry passes: it goes alone, with its equals
      band.push_back(remaining.front());
      rest.clear();
      for (size_t i = 1; i < remaining.size(); ++i)
        if (!(remaining[i] == band[0])) rest.push_back(remaining[i]);
    }
    remaining.swap(rest);
    groups.push_back({VerticesGroup(band).StartCenterPoint(), {}});
  }
  for (size_t i = 0; i < vertices.size() && !groups.empty(); ++i) {
    size_t best = 0;
    float bestDistance = (vertices[i] - groups[0].centre).sqrLength();
    for (size_t g = 1; g < groups.size(); ++g) {
      const float d = (vertices[i] - groups[g].centre).sqrLength();
      if (d < bestDistance) {
        best = g;
        bestDistance = d;
      }
    }
    groups[best].members.emplace_back(static_cast<int32_t>(i), vertices[i] - groups[best].centre);
  }
  return groups;
}

bool sameBits(Vec3 a, Vec3 b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectPlainGrouping(const SpringSheet& sheet, const std::vector<Vec3>& vertices,
                         const std::string& what) {
  const std::vector<Group> plain = plainGrouping(vertices, sheet.MaxZDistBetweenVertices);
  ASSERT_EQ(sheet.VerticesGroups.size(), plain.size()) << what;
  for (size_t g = 0; g < plain.size(); ++g) {
    const VerticesGroup& group = sheet.VerticesGroups[g];
    ASSERT_TRUE(sameBits(group.StartCenterPoint(), plain[g].centre)) << what << ", band " << g;
    const auto& members = group.VerticesCenterOffset();
    ASSERT_EQ(members.size(), plain[g].members.size()) << what << ", band " << g;
    for (size_t m = 0; m < members.size(); ++m) {
      ASSERT_EQ(members[m].first, plain[g].members[m].first) << what << ", band " << g;
      ASSERT_TRUE(sameBits(members[m].second, plain[g].members[m].second)) << what << ", band " << g;
    }
  }
}

TEST(SpringSheetGrouping, ShippedSpringsBandAsThePlainMethod) {
  test::Headless h;
  std::string error;
  ASSERT_TRUE(loadSceneFile(h.engine, contentDirectory() + "/scenes/showcase.json", &error)) << error;
  h.frames(1);
  int springs = 0;
  for (const auto& object : h.engine.scene().objects()) {
    const SpringSheet* sheet = object->findComponent<SpringSheet>();
    if (!sheet) continue;
    ++springs;
    expectPlainGrouping(*sheet, object->findComponent<MeshHolder>()->sharedMesh()->vertices(),
                        object->name());
  }
  EXPECT_EQ(springs, 8);
}

// Points on a long coil, 0.05 a turn: about 100 bands per 10,000 vertices at
// a band height of 0.02, with every ring's first vertex repeated (a seam).
std::vector<Vec3> longCoil(int rings) {
  std::vector<Vec3> v;
  for (int ring = 0; ring < rings; ++ring) {
    const float turn = static_cast<float>(ring) / 32, around = 6.2831853f * turn;
    for (int k = 0; k <= 8; ++k) {
      const float wire = 6.2831853f * static_cast<float>(k % 8) / 8, r = 0.06f + 0.008f * std::cos(wire);
      v.push_back({r * std::cos(around), r * std::sin(around), 0.05f * turn + 0.008f * std::sin(wire)});
    }
  }
  return v;
}

// A coarse grid of x, y and z values, so that positions repeat, z values tie
// and band limits land on vertices; with a few values that are no numbers.
std::vector<Vec3> latticeCloud(int count, bool withNonFinite, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> cell(0, 12);
  const float special[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
  std::vector<Vec3> v;
  for (int i = 0; i < count; ++i) {
    Vec3 p{0.05f * cell(random), 0.05f * cell(random), 0.01f * cell(random)};
    if (withNonFinite && i % 17 == 3) p[i % 3] = special[(i / 17) % 3];
    v.push_back(p);
  }
  return v;
}

// Pairs of bands, centres (1, 0, 4k) and (0, 0, 4k + 1), with the vertex
// (1, 0, 4k + 1) exactly 1 from both: the lower band must take it.
std::vector<Vec3> tiedPairs(int pairs) {
  std::vector<Vec3> v;
  for (int k = 0; k < pairs; ++k) {
    const float z = 4.0f * static_cast<float>(k);
    for (Vec3 p : {Vec3{0, 0, z}, Vec3{2, 0, z}, Vec3{1, 0, z + 1}, Vec3{-1, 0, z + 1}}) v.push_back(p);
  }
  return v;
}

TEST(SpringSheetGrouping, GeneratedMeshesBandAsThePlainMethod) {
  struct Case {
    const char* what;
    std::vector<Vec3> vertices;
    float bandHeight;
  };
  const Case cases[] = {
      {"a long coil of some 200 bands", longCoil(2200), 0.02f},
      {"the same at the smallest band height offered", longCoil(600), 0.01f},
      {"vertices at equal distance from two band centres", tiedPairs(100), 0.5f},
      {"a lattice with ties on the band limits", latticeCloud(3000, false, 1), 0.02f},
      {"a lattice with values that are no finite numbers", latticeCloud(1500, true, 2), 0.03f},
      {"a negative band height", latticeCloud(600, false, 3), -0.02f},
      {"no band height", latticeCloud(600, false, 4), 0},
  };
  for (const Case& c : cases) {
    test::Headless h;
    SceneObject& target = h.object("target", {0.3f, -0.2f, 2});
    SceneObject& spring = h.staged("spring");
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices(c.vertices);
    spring.addComponent<MeshHolder>().setSharedMesh(mesh);
    SpringSheet& sheet = spring.addComponent<SpringSheet>();
    sheet.TargetTransform = target.node();
    sheet.MaxZDistBetweenVertices = c.bandHeight;
    h.build();
    h.frames(1);
    expectPlainGrouping(sheet, c.vertices, c.what);
  }
}

}  // namespace
}  // namespace cm
