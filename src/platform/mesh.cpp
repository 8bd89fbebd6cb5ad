/*
 * Tracks which channels of a mesh still fit its data, and redoes as little as it can. Setters
 * store new data and report it to shapeChanged or texturesChanged, which turn a Current channel
 * into Kept. A recalculate call marks the channel Requested, and the next read computes it: in
 * closed form when the positions came from shiftAlong, over the whole mesh otherwise. Tangents are
 * built on the normals, so a pending normals request is served first.
 */
#include "platform/mesh.h"

#include <atomic>
#include <cstring>
#include <string>

#include "platform/errors.h"
#include "platform/procedural_mesh.h"
#include "platform/scene_object.h"
#include "platform/shape.h"

namespace cm {
namespace {

// Atomic, so meshes made on different threads still get distinct ids. Counting starts at 1.
uint64_t nextMeshId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

}  // namespace

// A copy takes a fresh id and starts at revision 0; sharing the id would let two independent
// revision counts pass for one mesh.
Mesh::Mesh() : id_(nextMeshId()) {}
Mesh::Mesh(const Mesh& o)
    : vertices_(o.vertices_),
      triangles_(o.triangles_),
      uv_(o.uv_),
      normals_(o.normals_),
      tangents_(o.tangents_),
      normalsState_(o.normalsState_),
      tangentsState_(o.tangentsState_),
      uvSpans_(o.uvSpans_),
      uvSpansValid_(o.uvSpansValid_),
      id_(nextMeshId()) {}
// Assignment keeps this mesh's id and raises its revision instead, so a renderer sees the same
// mesh with new content. The shift weights go, because they described the positions being
// replaced.
Mesh& Mesh::operator=(const Mesh& o) {
  vertices_ = o.vertices_;
  triangles_ = o.triangles_;
  uv_ = o.uv_;
  normals_ = o.normals_;
  tangents_ = o.tangents_;
  normalsState_ = o.normalsState_;
  tangentsState_ = o.tangentsState_;
  uvSpans_ = o.uvSpans_;
  uvSpansValid_ = o.uvSpansValid_;
  shift_.reset();
  shifted_ = false;
  changed();
  return *this;
}

Mesh::~Mesh() = default;

bool Mesh::samePositions(const std::vector<Vec3>& vertices) const {
  // Bitwise, so that a -0 replacing a 0 still counts as a change.
  return vertices.size() == vertices_.size() &&
         (vertices.empty() ||
          std::memcmp(vertices.data(), vertices_.data(), vertices.size() * sizeof(Vec3)) == 0);
}

// Expects n to be the coming vertex count and runs before vertices_ is replaced. Going from 5
// vertices to 4 drops triangle (0, 1, 4) and keeps (0, 1, 2), so the index loops elsewhere can
// read without bounds checks. Added vertices get an up normal, a right tangent and zero texture
// coordinates until something better is set.
void Mesh::resizeChannels(size_t n) {
  std::vector<int32_t> kept;
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    bool inside = true;
    for (size_t k = 0; k < 3; ++k) inside = inside && static_cast<size_t>(triangles_[i + k]) < n;
    if (inside) kept.insert(kept.end(), triangles_.begin() + i, triangles_.begin() + i + 3);
  }
  triangles_ = std::move(kept);
  shift_.reset();
  normals_.resize(n, Vec3::up());
  uv_.resize(n);
  tangents_.resize(n, Tangent{Vec3::right(), 1});
  texturesChanged();
}

void Mesh::setVertices(const std::vector<Vec3>& vertices) {
  // Leaving before the reset matters: setting equal positions also keeps the shift weights.
  if (samePositions(vertices)) return;
  shift_.reset();
  if (vertices.size() != vertices_.size()) resizeChannels(vertices.size());
  vertices_ = vertices;  // at the same count this reuses the storage
  shapeChanged();
}

void Mesh::setVertices(std::vector<Vec3>&& vertices) {
  if (samePositions(vertices)) return;
  shift_.reset();
  if (vertices.size() != vertices_.size()) resizeChannels(vertices.size());
  vertices_ = std::move(vertices);
  shapeChanged();
}

void Mesh::setTriangles(std::vector<int32_t> triangles) {
  // Both checks come before the first write, which is what leaves the mesh unchanged on a throw.
  // Indices are tested against the present vertices, so positions must be set before the triangles
  // that use them.
  if (triangles.size() % 3 != 0)
    throw ScriptError("a triangle list needs three indices per triangle, got " +
                      std::to_string(triangles.size()));
  for (int32_t i : triangles)
    if (i < 0 || static_cast<size_t>(i) >= vertices_.size())
      throw ScriptError("triangle index " + std::to_string(i) + " is outside the " +
                        std::to_string(vertices_.size()) + " vertices");
  triangles_ = std::move(triangles);
  // Dropped before texturesChanged, since the seams found in the weights belong to the old
  // triangles.
  shift_.reset();
  texturesChanged();
  shapeChanged();
}

void Mesh::setUv(std::vector<TexCoord> uv) {
  if (uv.size() != vertices_.size())
    throw ScriptError("texture coordinates for " + std::to_string(uv.size()) + " of " +
                      std::to_string(vertices_.size()) + " vertices");
  uv_ = std::move(uv);
  texturesChanged();
  changed();
}

// A channel made from the old data keeps its values, but is no longer up to
// date; one only requested will be made from the new data when read.
void Mesh::shapeChanged() {
  if (normalsState_ == Derived::Current) normalsState_ = Derived::Kept;
  if (tangentsState_ == Derived::Current) tangentsState_ = Derived::Kept;
  changed();
}

// Leaves the revision alone; callers raise it themselves through changed or shapeChanged. Normals
// are untouched because they do not depend on texture coordinates.
void Mesh::texturesChanged() {
  uvSpansValid_ = false;
  if (shift_) shift_->texturesChanged();
  if (tangentsState_ == Derived::Current) tangentsState_ = Derived::Kept;
}

// A Kept channel is recomputed only after a call here. Code that reshapes the mesh must therefore
// ask again after each change, or readers go on seeing the old normals.
void Mesh::recalculateNormals() {
  if (normalsState_ == Derived::Current) return;  // it would come out the same
  normalsState_ = Derived::Requested;
  // Tangents made from the old normals are not up to date any more.
  if (tangentsState_ == Derived::Current) tangentsState_ = Derived::Kept;
  changed();
}

void Mesh::recalculateTangents() {
  if (tangentsState_ == Derived::Current) return;
  tangentsState_ = Derived::Requested;
  changed();
}

// Const, yet the first read after a request fills the mutable channel, so that read counts as a
// write when threads share a mesh.
const std::vector<Vec3>& Mesh::normals() const {
  if (normalsState_ == Derived::Requested) computeNormals();
  return normals_;
}

const std::vector<Tangent>& Mesh::tangents() const {
  if (tangentsState_ == Derived::Requested) computeTangents();
  return tangents_;
}

void Mesh::computeNormals() const {
  // Weights alone are not enough: until the first shiftAlong the positions need not be rest plus a
  // shift, so the general path is taken.
  if (shift_ && shifted_) {
    shift_->normals(shiftD_, triangles_, normals_);
  } else {
    mesh_math::faceNormalSums(vertices_, triangles_, normals_);
    for (Vec3& n : normals_) n = mesh_math::unitNormal(n);
  }
  normalsState_ = Derived::Current;
}

// Edge differences in texture space from corner a, with det as twice the signed area. Corners
// (0,0), (1,0), (0,1) give det 1; swapping the last two gives -1, a mirrored mapping.
void Mesh::computeUvSpans() const {
  uvSpans_.resize(triangles_.size() / 3);
  for (size_t t = 0; t < uvSpans_.size(); ++t) {
    const int32_t a = triangles_[3 * t], b = triangles_[3 * t + 1], c = triangles_[3 * t + 2];
    UvSpan& s = uvSpans_[t];
    s.du1 = uv_[b].u - uv_[a].u;
    s.dv1 = uv_[b].v - uv_[a].v;
    s.du2 = uv_[c].u - uv_[a].u;
    s.dv2 = uv_[c].v - uv_[a].v;
    s.det = s.du1 * s.dv2 - s.du2 * s.dv1;
  }
  uvSpansValid_ = true;
}

void Mesh::computeTangents() const {
  // Read through normals() rather than normals_, so that requested normals are made before the
  // tangents are squared to them.
  const std::vector<Vec3>& normals = this->normals();
  if (!uvSpansValid_) computeUvSpans();
  if (shift_ && shifted_) {
    shift_->tangents(shiftD_, triangles_, uvSpans_, normals, tangents_);
  } else {
    mesh_math::tangentSums(vertices_, triangles_, uvSpans_, alongU_, alongV_);
    tangents_.resize(vertices_.size());
    for (size_t v = 0; v < vertices_.size(); ++v)
      tangents_[v] = mesh_math::tangentFrom(normals[v], alongU_[v], alongV_[v]);
  }
  tangentsState_ = Derived::Current;
}

// Only stores the weights: positions, revision and channels stay as they are until shiftAlong is
// called.
void Mesh::setShiftWeights(std::vector<Vec3> rest, std::vector<float> weights) {
  if (rest.size() != vertices_.size() || weights.size() != vertices_.size())
    throw ScriptError("shift weights for " + std::to_string(weights.size()) + " and rest positions for " +
                      std::to_string(rest.size()) + " of " + std::to_string(vertices_.size()) + " vertices");
  shift_ = std::make_unique<MeshShift>(std::move(rest), std::move(weights));
  shifted_ = false;
}

void Mesh::shiftAlong(Vec3 d) {
  if (!shift_) throw ScriptError("the mesh has no shift weights");
  // The same shift again gives the same positions: nothing changes.
  if (shifted_ && std::memcmp(&d, &shiftD_, sizeof d) == 0) return;
  // Writes straight into vertices_, since going through setVertices would drop the weights. With d
  // = (0, 2, 0), a vertex at rest (1, 0, 0) with weight 0.5 lands on (1, 1, 0).
  shift_->place(d, vertices_);
  shiftD_ = d;
  shifted_ = true;
  shapeChanged();
}

// A built mesh is cached, so later changes to the Shape do not reach it. Without a Shape nothing
// is cached and the next call looks again.
std::shared_ptr<const Mesh> MeshHolder::sharedMesh() {
  if (!shared_)
    if (const Shape* shape = object().findComponent<Shape>())
      shared_ = std::make_shared<const Mesh>(buildShapeMesh(*shape));
  return shared_;
}

// The copy has its own id and no shift weights, so a component that shifts must set them on the
// working mesh. A null source removes the working mesh.
void MeshHolder::setMesh(const std::shared_ptr<const Mesh>& source) {
  working_ = source ? std::make_shared<Mesh>(*source) : nullptr;
}

void MeshHolder::describe(TypeBuilder<MeshHolder>&) {}
CM_REGISTER_COMPONENT(MeshHolder)

}  // namespace cm
