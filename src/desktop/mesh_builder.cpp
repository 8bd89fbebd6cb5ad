/*
 * Turns a Shape into a list of flat-shaded triangles centred on the shape's own origin. buildMesh
 * picks a builder by mesh kind; the builder works out corner points and passes them through quad
 * and tri, which append to one vertex array. Vertices are not shared between triangles, so the
 * segment counts chosen here directly set the mesh's size.
 */
#include "desktop/mesh_builder.h"

#include <cmath>

namespace cm::desktop {
namespace {

// The normal faces the side from which a, b, c run counter-clockwise, so swapping two corners
// flips it. All three vertices share it, which keeps edges hard.
void tri(MeshData& m, Vec3 a, Vec3 b, Vec3 c) {
  Vec3 n = cross(b - a, c - a).normalized();
  for (Vec3 p : {a, b, c}) m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// Corners must follow the outline in order; the split runs along a-c.
void quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  tri(m, a, b, c);
  tri(m, a, c, d);
}

void box(MeshData& m, Vec3 size) {
  Vec3 h = size * 0.5f;
  Vec3 p[8];
  // The bits of i pick the signs of x, y and z in turn: p[5] is (+x, -y, +z).
  for (int i = 0; i < 8; ++i) p[i] = {i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
  quad(m, p[0], p[2], p[3], p[1]);  // -z
  quad(m, p[4], p[5], p[7], p[6]);  // +z
  quad(m, p[0], p[4], p[6], p[2]);  // -x
  quad(m, p[1], p[3], p[7], p[5]);  // +x
  quad(m, p[0], p[1], p[5], p[4]);  // -y
  quad(m, p[2], p[6], p[7], p[3]);  // +y
}

// A ring-shaped solid along z between radii rIn and rOut (rIn 0 gives a disc)
// with an outline radius(angle) for gear teeth.
template <class Outline>
void ringSolid(MeshData& m, float rIn, float length, int segments, Outline rOut) {
  float z0 = -length * 0.5f, z1 = length * 0.5f;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    // The outline is read only at segment ends, with straight walls between, so a stepped outline
    // needs enough segments to show its steps.
    float r0 = rOut(a0), r1 = rOut(a1);
    Vec3 o0{std::cos(a0) * r0, std::sin(a0) * r0, 0}, o1{std::cos(a1) * r1, std::sin(a1) * r1, 0};
    Vec3 i0{std::cos(a0) * rIn, std::sin(a0) * rIn, 0}, i1{std::cos(a1) * rIn, std::sin(a1) * rIn, 0};
    auto at = [](Vec3 v, float z) { return Vec3{v.x, v.y, z}; };
    quad(m, at(o0, z0), at(o1, z0), at(o1, z1), at(o0, z1));  // outer wall
    quad(m, at(i0, z1), at(o0, z1), at(o1, z1), at(i1, z1));  // front face
    quad(m, at(i1, z0), at(o1, z0), at(o0, z0), at(i0, z0));  // back face
    if (rIn > 0) quad(m, at(i0, z1), at(i1, z1), at(i1, z0), at(i0, z0));  // inner wall
  }
}

void sphere(MeshData& m, float r) {
  const int rings = 12, segs = 20;
  auto p = [&](int i, int j) {
    float th = kPi * i / rings, ph = 2 * kPi * j / segs;
    return Vec3{r * std::sin(th) * std::cos(ph), r * std::cos(th), r * std::sin(th) * std::sin(ph)};
  };
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segs; ++j) quad(m, p(i, j), p(i, j + 1), p(i + 1, j + 1), p(i + 1, j));
}

void coil(MeshData& m, const Shape& s) {
  const int perTurn = 24, around = 8;
  // At least one turn, which also keeps centre from dividing by zero; 3 turns give 72 steps.
  int n = std::max(1, s.turns) * perTurn;
  auto centre = [&](int k) {
    float a = 2 * kPi * k / perTurn;
    return Vec3{std::cos(a) * s.radius, std::sin(a) * s.radius, -s.length * 0.5f + s.length * k / n};
  };
  for (int k = 0; k < n; ++k) {
    Vec3 c0 = centre(k), c1 = centre(k + 1);
    Vec3 t = (c1 - c0).normalized();
    // Pointing away from the spring's axis, these give ring a steady zero angle, so the wire does
    // not twist between steps.
    Vec3 out0 = Vec3{c0.x, c0.y, 0}.normalized(), out1 = Vec3{c1.x, c1.y, 0}.normalized();
    Vec3 b0 = cross(t, out0).normalized(), b1 = cross(t, out1).normalized();
    for (int j = 0; j < around; ++j) {
      float a0 = 2 * kPi * j / around, a1 = 2 * kPi * (j + 1) / around;
      auto ring = [&](Vec3 c, Vec3 o, Vec3 b, float a) {
        return c + (o * std::cos(a) + b * std::sin(a)) * s.wireRadius;
      };
      quad(m, ring(c0, out0, b0, a0), ring(c1, out1, b1, a0), ring(c1, out1, b1, a1), ring(c0, out0, b0, a1));
    }
  }
}

}  // namespace

MeshData buildMesh(const Shape& s) {
  MeshData m;
  switch (s.mesh) {
    case Shape::Mesh::Box: box(m, s.size); break;
    case Shape::Mesh::Cylinder: ringSolid(m, s.innerRadius, s.length, 24, [&](float) { return s.radius; }); break;
    case Shape::Mesh::GearWheel: {
      int teeth = std::max(3, s.teeth);
      float depth = s.radius * 0.12f;
      // Four segments per tooth sample phases 0, 0.25, 0.5 and 0.75: two at the tip, two at the
      // root. Radius 50 puts the root at 44.
      ringSolid(m, s.innerRadius, s.length, teeth * 4, [&](float a) {
        float phase = std::fmod(a * teeth / (2 * kPi), 1.0f);
        return phase < 0.5f ? s.radius : s.radius - depth;
      });
      break;
    }
    case Shape::Mesh::Tyre: {
      // Without an inner radius the hole is derived: radius 0.3 gives 0.18.
      ringSolid(m, s.innerRadius > 0 ? s.innerRadius : s.radius * 0.6f, s.length, 32,
                [&](float) { return s.radius; });
      break;
    }
    case Shape::Mesh::CoilSpring: coil(m, s); break;
    case Shape::Mesh::Sphere: sphere(m, s.radius); break;
  }
  return m;
}

}  // namespace cm::desktop
