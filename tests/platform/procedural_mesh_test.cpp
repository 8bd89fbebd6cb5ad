// The procedural shape meshes are closed solids wound outwards: the renderer
// skips the far side of every triangle by its winding, so a face wound the
// wrong way would vanish. The signed volume (divergence theorem) of an
// outward-wound closed mesh is its volume; an inward face subtracts twice
// its share, and an unclosed or doubled face shows as a wrong total.
#include "platform/procedural_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/shape.h"

namespace cm {
namespace {

double signedVolume(const Mesh& m) {
  double v = 0;
  const auto& p = m.vertices();
  const auto& t = m.triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) v += dot(p[t[i]], cross(p[t[i + 1]], p[t[i + 2]])) / 6.0;
  return v;
}

TEST(ProceduralMesh, SolidsAreClosedAndWoundOutwards) {
  constexpr double pi = 3.14159265358979;
  Shape box, cylinder, ring, gear, tyre, sphere, rim;
  box.mesh = Shape::Mesh::Box;
  box.size = {0.4f, 1.0f, 2.0f};
  cylinder.mesh = Shape::Mesh::Cylinder;
  cylinder.radius = 0.5f;
  cylinder.length = 2;
  ring.mesh = Shape::Mesh::Cylinder;
  ring.radius = 0.5f;
  ring.length = 2;
  ring.innerRadius = 0.3f;
  gear.mesh = Shape::Mesh::GearWheel;
  gear.radius = 0.5f;
  gear.innerRadius = 0.1f;
  gear.length = 0.2f;
  gear.teeth = 12;
  tyre.mesh = Shape::Mesh::Tyre;
  tyre.radius = 0.3f;
  tyre.innerRadius = 0.2f;
  tyre.length = 0.2f;
  sphere.mesh = Shape::Mesh::Sphere;
  sphere.radius = 0.5f;
  rim.mesh = Shape::Mesh::Rim;
  rim.radius = 0.2f;
  rim.innerRadius = 0.05f;
  rim.length = 0.1f;
  rim.teeth = 5;
  // Tread blocks of full radius on three quarters of each pitch, grooves 4 % lower;
  // teeth on half the rim, the roots 4.5 / 12 of the radius lower, at most 30 %.
  const double tread = 0.3 * 0.96, root = 0.5 * 0.7;
  // A rim: its ring from 84 % of the radius out, the hub 1.1 times as wide, and
  // the spokes from 80 % of the hub to 30 % into the ring, 16 % of the radius wide.
  const double spoke = (0.2 * 0.84 + 0.2 * 0.16 * 0.3 - 0.05 * 0.8) * 0.2 * 0.16 * 0.1 * 0.6;
  const double rimVolume = pi * (0.04 - 0.168 * 0.168) * 0.1 + pi * 0.0025 * 0.11 + 5 * spoke;
  struct Case {
    const char* name;
    const Shape& shape;
    double volume;     // of the ideal solid
    double tolerance;  // relative: the facets cut the round ones a little short
  } cases[] = {
      {"box", box, 0.4 * 1.0 * 2.0, 1e-5},
      {"cylinder", cylinder, pi * 0.25 * 2, 0.02},
      {"ring", ring, pi * (0.25 - 0.09) * 2, 0.02},
      {"gear wheel", gear, pi * ((0.5 + root) * (0.5 + root) / 4 - 0.01) * 0.2, 0.03},
      {"tyre", tyre, (pi / 2 * (0.09 + 0.3 * tread) - pi * 0.04) * 0.2, 0.02},
      {"rim", rim, rimVolume, 0.03},
      {"sphere", sphere, 4.0 / 3.0 * pi * 0.125, 0.05},
  };
  for (const Case& c : cases) {
    const double v = signedVolume(buildShapeMesh(c.shape));
    EXPECT_NEAR(v, c.volume, c.volume * c.tolerance) << c.name;
  }
}

}  // namespace
}  // namespace cm
