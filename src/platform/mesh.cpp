#include "platform/mesh.h"

#include <atomic>
#include <string>

#include "platform/errors.h"
#include "platform/procedural_mesh.h"
#include "platform/scene_object.h"
#include "platform/shape.h"

namespace cm {
namespace {

uint64_t nextMeshId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

// Any unit vector perpendicular to n.
Vec3 perpendicular(Vec3 n) {
  Vec3 t = cross(n, std::fabs(n.x) < 0.9f ? Vec3::right() : Vec3::up());
  return t.sqrLength() > 0 ? t.normalized() : Vec3::right();
}

}  // namespace

Mesh::Mesh() : id_(nextMeshId()) {}
Mesh::Mesh(const Mesh& o)
    : vertices_(o.vertices_),
      triangles_(o.triangles_),
      normals_(o.normals_),
      uv_(o.uv_),
      tangents_(o.tangents_),
      id_(nextMeshId()) {}
Mesh& Mesh::operator=(const Mesh& o) {
  vertices_ = o.vertices_;
  triangles_ = o.triangles_;
  normals_ = o.normals_;
  uv_ = o.uv_;
  tangents_ = o.tangents_;
  changed();
  return *this;
}

void Mesh::setVertices(std::vector<Vec3> vertices) {
  const size_t n = vertices.size();
  if (n != vertices_.size()) {
    std::vector<int32_t> kept;
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
      bool inside = true;
      for (size_t k = 0; k < 3; ++k) inside = inside && static_cast<size_t>(triangles_[i + k]) < n;
      if (inside) kept.insert(kept.end(), triangles_.begin() + i, triangles_.begin() + i + 3);
    }
    triangles_ = std::move(kept);
    normals_.resize(n, Vec3::up());
    uv_.resize(n);
    tangents_.resize(n, Tangent{Vec3::right(), 1});
  }
  vertices_ = std::move(vertices);
  changed();
}

void Mesh::setTriangles(std::vector<int32_t> triangles) {
  if (triangles.size() % 3 != 0)
    throw ScriptError("a triangle list needs three indices per triangle, got " +
                      std::to_string(triangles.size()));
  for (int32_t i : triangles)
    if (i < 0 || static_cast<size_t>(i) >= vertices_.size())
      throw ScriptError("triangle index " + std::to_string(i) + " is outside the " +
                        std::to_string(vertices_.size()) + " vertices");
  triangles_ = std::move(triangles);
  changed();
}

void Mesh::setUv(std::vector<TexCoord> uv) {
  if (uv.size() != vertices_.size())
    throw ScriptError("texture coordinates for " + std::to_string(uv.size()) + " of " +
                      std::to_string(vertices_.size()) + " vertices");
  uv_ = std::move(uv);
  changed();
}

void Mesh::recalculateNormals() {
  std::vector<Vec3> sum(vertices_.size());
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    const int32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    // Unnormalised: its length is twice the triangle's area, which weights it.
    const Vec3 face = cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    sum[a] += face;
    sum[b] += face;
    sum[c] += face;
  }
  for (Vec3& n : sum) n = n.sqrLength() > 0 ? n.normalized() : Vec3::up();
  normals_ = std::move(sum);
  changed();
}

void Mesh::recalculateTangents() {
  const size_t n = vertices_.size();
  if (normals_.size() != n) recalculateNormals();
  std::vector<Vec3> alongU(n), alongV(n);
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    const int32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    const Vec3 e1 = vertices_[b] - vertices_[a], e2 = vertices_[c] - vertices_[a];
    const float du1 = uv_[b].u - uv_[a].u, dv1 = uv_[b].v - uv_[a].v;
    const float du2 = uv_[c].u - uv_[a].u, dv2 = uv_[c].v - uv_[a].v;
    const float det = du1 * dv2 - du2 * dv1;
    if (std::fabs(det) < 1e-12f) continue;  // the coordinates do not span the triangle
    const Vec3 su = (e1 * dv2 - e2 * dv1) / det;
    const Vec3 sv = (e2 * du1 - e1 * du2) / det;
    for (int32_t v : {a, b, c}) {
      alongU[v] += su;
      alongV[v] += sv;
    }
  }
  tangents_.assign(n, Tangent{});
  for (size_t v = 0; v < n; ++v) {
    const Vec3 normal = normals_[v];
    Vec3 t = alongU[v] - normal * dot(normal, alongU[v]);  // Gram-Schmidt
    t = t.sqrLength() > 1e-20f ? t.normalized() : perpendicular(normal);
    tangents_[v] = {t, dot(cross(normal, t), alongV[v]) < 0 ? -1.0f : 1.0f};
  }
  changed();
}

std::shared_ptr<const Mesh> MeshHolder::sharedMesh() {
  if (!shared_)
    if (const Shape* shape = object().findComponent<Shape>())
      shared_ = std::make_shared<const Mesh>(buildShapeMesh(*shape));
  return shared_;
}

void MeshHolder::setMesh(const std::shared_ptr<const Mesh>& source) {
  working_ = source ? std::make_shared<Mesh>(*source) : nullptr;
}

void MeshHolder::describe(TypeBuilder<MeshHolder>&) {}
CM_REGISTER_COMPONENT(MeshHolder)

}  // namespace cm
