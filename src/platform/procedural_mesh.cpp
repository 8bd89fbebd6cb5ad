#include "platform/procedural_mesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cm {
namespace {

// Positions and index triples gathered before they go into a Mesh.
struct MeshData {
  std::vector<Vec3> vertices;
  std::vector<int32_t> triangles;
  std::vector<TexCoord> uv;
};

// A flat triangle with vertices of its own.
void tri(MeshData& m, Vec3 a, Vec3 b, Vec3 c) {
  for (Vec3 p : {a, b, c}) {
    m.triangles.push_back(static_cast<int32_t>(m.vertices.size()));
    m.vertices.push_back(p);
  }
}

void quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  tri(m, a, b, c);
  tri(m, a, c, d);
}

// A box of half extents h along the unit axes u, v, w, centred on c.
void orientedBox(MeshData& m, Vec3 c, Vec3 u, Vec3 v, Vec3 w, Vec3 h) {
  Vec3 p[8];
  for (int i = 0; i < 8; ++i)
    p[i] = c + u * (i & 1 ? h.x : -h.x) + v * (i & 2 ? h.y : -h.y) + w * (i & 4 ? h.z : -h.z);
  quad(m, p[0], p[2], p[3], p[1]);
  quad(m, p[4], p[5], p[7], p[6]);
  quad(m, p[0], p[4], p[6], p[2]);
  quad(m, p[1], p[3], p[7], p[5]);
  quad(m, p[0], p[1], p[5], p[4]);
  quad(m, p[2], p[6], p[7], p[3]);
}

void box(MeshData& m, Vec3 size) {
  orientedBox(m, {}, Vec3::right(), Vec3::up(), Vec3::forward(), size * 0.5f);
}

// A tube wall of radius r along z whose segments share their vertices, so
// that it shades round; the normals point away from the axis, or towards it
// for an inner wall.
void roundWall(MeshData& m, float r, float length, int segments, bool inner) {
  const auto base = static_cast<int32_t>(m.vertices.size());
  for (int i = 0; i <= segments; ++i) {
    const float a = 2 * kPi * i / segments;
    const Vec3 p{std::cos(a) * r, std::sin(a) * r, 0};
    m.vertices.push_back({p.x, p.y, -length * 0.5f});
    m.vertices.push_back({p.x, p.y, length * 0.5f});
  }
  for (int32_t i = 0; i < segments; ++i) {
    const int32_t a0 = base + 2 * i, a1 = a0 + 1, b0 = a0 + 2, b1 = a0 + 3;
    if (inner)
      m.triangles.insert(m.triangles.end(), {a1, b1, b0, a1, b0, a0});
    else
      m.triangles.insert(m.triangles.end(), {a0, b0, b1, a0, b1, a1});
  }
}

// A ring-shaped solid along z between radii rIn and rOut (rIn 0 gives a disc)
// with an outline radius(angle) for gear teeth. A round solid (rOut the same
// all round) gets smooth walls; a toothed one keeps a flat face per flank.
template <class Outline>
void ringSolid(MeshData& m, float rIn, float length, int segments, Outline rOut, bool round = false) {
  float z0 = -length * 0.5f, z1 = length * 0.5f;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    float r0 = rOut(a0), r1 = rOut(a1);
    Vec3 o0{std::cos(a0) * r0, std::sin(a0) * r0, 0}, o1{std::cos(a1) * r1, std::sin(a1) * r1, 0};
    Vec3 i0{std::cos(a0) * rIn, std::sin(a0) * rIn, 0}, i1{std::cos(a1) * rIn, std::sin(a1) * rIn, 0};
    auto at = [](Vec3 v, float z) { return Vec3{v.x, v.y, z}; };
    if (!round) quad(m, at(o0, z0), at(o1, z0), at(o1, z1), at(o0, z1));             // outer wall
    quad(m, at(i0, z1), at(o0, z1), at(o1, z1), at(i1, z1));                         // front face
    quad(m, at(i1, z0), at(o1, z0), at(o0, z0), at(i0, z0));                         // back face
    if (rIn > 0 && !round) quad(m, at(i0, z1), at(i1, z1), at(i1, z0), at(i0, z0));  // inner wall
  }
  if (round) {
    roundWall(m, rOut(0.0f), length, segments, false);
    if (rIn > 0) roundWall(m, rIn, length, segments, true);
  }
}

void sphere(MeshData& m, float r) {
  const int rings = 12, segs = 20;
  auto p = [&](int i, int j) {
    float th = kPi * i / rings, ph = 2 * kPi * j / segs;
    return Vec3{r * std::sin(th) * std::cos(ph), r * std::cos(th), r * std::sin(th) * std::sin(ph)};
  };
  // One shared grid of vertices, so the ball shades smoothly.
  const auto base = static_cast<int32_t>(m.vertices.size());
  for (int i = 0; i <= rings; ++i)
    for (int j = 0; j <= segs; ++j) m.vertices.push_back(p(i, j));
  auto at = [&](int i, int j) { return static_cast<int32_t>(base + i * (segs + 1) + j); };
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segs; ++j)
      m.triangles.insert(m.triangles.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j),
                                             at(i + 1, j + 1), at(i + 1, j)});
}

// A tube of `around` vertices per ring swept along a helix; neighbouring
// rings share their vertices so the wire shades smoothly.
void coil(MeshData& m, const Shape& s) {
  const int perTurn = 24, around = 8;
  const int n = std::max(1, s.turns) * perTurn;
  auto centre = [&](int k) {
    float a = 2 * kPi * k / perTurn;
    return Vec3{std::cos(a) * s.radius, std::sin(a) * s.radius, -s.length * 0.5f + s.length * k / n};
  };
  for (int k = 0; k <= n; ++k) {
    const Vec3 c = centre(k);
    const Vec3 t = (centre(k + 1) - centre(k - 1)).normalized();
    const Vec3 out = Vec3{c.x, c.y, 0}.normalized();
    const Vec3 b = cross(t, out).normalized();
    for (int j = 0; j < around; ++j) {
      const float a = 2 * kPi * j / around;
      m.vertices.push_back(c + (out * std::cos(a) + b * std::sin(a)) * s.wireRadius);
      m.uv.push_back({static_cast<float>(k) / n, static_cast<float>(j) / around});
    }
  }
  auto at = [&](int k, int j) { return static_cast<int32_t>(k * around + (j % around)); };
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < around; ++j) {
      const int32_t q[4] = {at(k, j), at(k + 1, j), at(k + 1, j + 1), at(k, j + 1)};
      // Wound so that cross(b - a, c - a) points out of the wire.
      m.triangles.insert(m.triangles.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
    }
}

// Tooth height as a share of the radius: about what real gears of that many
// teeth have (2.25 modules), kept between shallow and stubby so that the
// teeth of a small gear still show at a distance.
float toothDepth(int teeth) {
  return std::clamp(4.5f / static_cast<float>(teeth), 0.12f, 0.3f);
}

constexpr int kTreadBlocks = 28;
constexpr float kTreadDepth = 0.04f;

// The outline of `count` teeth round a wheel of radius r: full radius for the
// share `land` of each tooth's pitch, `depth` × r lower for the rest.
auto toothed(float r, int count, float land, float depth) {
  return [=](float a) {
    const float phase = std::fmod(a * static_cast<float>(count) / (2 * kPi), 1.0f);
    return phase < land ? r : r * (1 - depth);
  };
}

// A wheel rim along z: a rim ring that the tyre sits on, a hub, and spokes
// between them (`teeth` of them), so that a turning wheel shows it turns.
void rim(MeshData& m, const Shape& s) {
  const float ring = s.radius * 0.84f;
  const float hub = s.innerRadius > 0 ? s.innerRadius : s.radius * 0.22f;
  ringSolid(
      m, ring, s.length, 32, [&](float) { return s.radius; }, true);
  ringSolid(
      m, 0, s.length * 1.1f, 16, [&](float) { return hub; }, true);
  const int spokes = std::max(3, s.teeth);
  // Each spoke reaches a little into the hub and the ring so that no gap shows.
  const float from = hub * 0.8f, to = ring + (s.radius - ring) * 0.3f;
  for (int i = 0; i < spokes; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(spokes);
    const Vec3 out{std::cos(a), std::sin(a), 0}, side{-std::sin(a), std::cos(a), 0};
    orientedBox(m, out * ((from + to) * 0.5f), out, side, Vec3::forward(),
                {(to - from) * 0.5f, s.radius * 0.08f, s.length * 0.3f});
  }
}

}  // namespace

Mesh buildShapeMesh(const Shape& s) {
  MeshData m;
  switch (s.mesh) {
    case Shape::Mesh::Box: box(m, s.size); break;
    case Shape::Mesh::Cylinder:
      ringSolid(
          m, s.innerRadius, s.length, 24, [&](float) { return s.radius; }, true);
      break;
    case Shape::Mesh::GearWheel: {
      const int teeth = std::max(3, s.teeth);
      ringSolid(m, s.innerRadius, s.length, teeth * 4, toothed(s.radius, teeth, 0.5f, toothDepth(teeth)));
      break;
    }
    case Shape::Mesh::Tyre: {
      // Tread blocks with narrow grooves across them: shallow enough that the
      // tyre stays round from the side, deep enough to see it roll.
      ringSolid(m, s.innerRadius > 0 ? s.innerRadius : s.radius * 0.6f, s.length, kTreadBlocks * 4,
                toothed(s.radius, kTreadBlocks, 0.75f, kTreadDepth));
      break;
    }
    case Shape::Mesh::Rim: rim(m, s); break;
    case Shape::Mesh::CoilSpring: coil(m, s); break;
    case Shape::Mesh::Sphere: sphere(m, s.radius); break;
  }
  Mesh mesh;
  const size_t count = m.vertices.size();
  mesh.setVertices(std::move(m.vertices));
  mesh.setTriangles(std::move(m.triangles));
  if (m.uv.size() == count) mesh.setUv(std::move(m.uv));
  mesh.recalculateNormals();
  mesh.recalculateTangents();
  return mesh;
}

}  // namespace cm
