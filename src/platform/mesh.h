// Triangle meshes and the mesh holder of a scene object.
//
// A Mesh is vertex positions in its owner's local space, triangles as index
// triples, and per-vertex normals, texture coordinates and tangents.
// Recalculating normals or tangents is deferred: the mesh notes the request
// and does the work when the channel is next read, from the mesh as it is
// then. A mesh reshaped every frame but never drawn (headless) thus never pays
// for its normals, and a drawn one pays once per drawn shape. A
// MeshHolder keeps the mesh an object shows as authored (the shared mesh) and,
// once a component asks for one, a working mesh of its own that the component
// may change; the renderer draws the working mesh when there is one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/mesh_shift.h"
#include "platform/reflect.h"

namespace cm {

struct TexCoord {
  float u = 0, v = 0;
};

// Tangent along increasing u, with the sign that gives the bitangent as
// cross(normal, direction) × handedness.
struct Tangent {
  Vec3 direction;
  float handedness = 1;
};

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);  // a copy has no shift weights
  Mesh& operator=(const Mesh& other);
  ~Mesh();

  const std::vector<Vec3>& vertices() const { return vertices_; }
  // Replaces the positions. With another count, the other channels are
  // resized and triangles naming vertices beyond the new count are dropped.
  // Positions equal to the present ones change nothing: the normals and
  // tangents stay valid and the revision stays.
  void setVertices(const std::vector<Vec3>& vertices);
  void setVertices(std::vector<Vec3>&& vertices);

  // Three indices per triangle, counter-clockwise seen from the side the
  // normal points to (normal = cross(b - a, c - a)).
  const std::vector<int32_t>& triangles() const { return triangles_; }
  // Throws ScriptError for a count that is not a multiple of 3 or an index
  // outside the vertex list; the mesh is then unchanged.
  void setTriangles(std::vector<int32_t> triangles);

  // One per vertex; a requested recalculation is carried out here.
  const std::vector<Vec3>& normals() const;
  const std::vector<TexCoord>& uv() const { return uv_; }
  void setUv(std::vector<TexCoord> uv);  // one per vertex, else ScriptError
  const std::vector<Tangent>& tangents() const;

  // Smooth normals: each vertex takes the area-weighted sum of its triangles'
  // face normals. A vertex in no triangle (or only in degenerate ones) gets up.
  void recalculateNormals();
  // Tangents from the texture coordinates, made perpendicular to the normals.
  // Where the coordinates give no direction, any direction perpendicular to
  // the normal is taken.
  void recalculateTangents();

  // Shifting along one direction (see MeshShift): after setShiftWeights,
  // shiftAlong(d) writes every vertex i at d × weights[i] + rest[i] in place,
  // and the normals and tangents recalculated for such a shape are made in
  // closed form from the rest shape's, touching only the vertices on a seam
  // between different weights. Giving other positions, other triangles or
  // another count drops the weights. A count that is not the vertex count is
  // a ScriptError; so is shifting without weights.
  void setShiftWeights(std::vector<Vec3> rest, std::vector<float> weights);
  bool hasShiftWeights() const { return shift_ != nullptr; }
  void shiftAlong(Vec3 d);

  // Identity of this mesh and a count of its changes, so a renderer can tell
  // when to upload it again.
  uint64_t id() const { return id_; }
  uint64_t revision() const { return revision_; }

 private:
  // A recalculated channel is up to date until the data it is made from changes.
  enum class Derived : uint8_t { Kept, Requested, Current };

  void changed() { ++revision_; }
  bool samePositions(const std::vector<Vec3>& vertices) const;
  void resizeChannels(size_t count);
  void shapeChanged();     // positions or triangles changed
  void texturesChanged();  // triangles or coordinates changed
  void computeNormals() const;
  void computeUvSpans() const;
  void computeTangents() const;

  std::vector<Vec3> vertices_;
  std::vector<int32_t> triangles_;
  std::vector<TexCoord> uv_;
  // Derived channels, filled on read after a request.
  mutable std::vector<Vec3> normals_;
  mutable std::vector<Tangent> tangents_;
  mutable Derived normalsState_ = Derived::Kept;
  mutable Derived tangentsState_ = Derived::Kept;
  // What the tangent sums need of each triangle's texture coordinates; it
  // changes only with the triangles or the coordinates.
  mutable std::vector<UvSpan> uvSpans_;
  mutable bool uvSpansValid_ = false;
  mutable std::vector<Vec3> alongU_, alongV_;  // scratch sums kept between calls
  std::unique_ptr<MeshShift> shift_;
  bool shifted_ = false;  // the positions are the shift's for shiftD_
  Vec3 shiftD_;
  uint64_t id_;
  uint64_t revision_ = 0;
};

class MeshHolder : public Component {
 public:
  // The mesh the object shows as authored: one set by code, else the
  // procedural mesh of the object's Shape, built on first read. Empty when
  // neither exists.
  std::shared_ptr<const Mesh> sharedMesh();
  void setSharedMesh(std::shared_ptr<const Mesh> mesh) { shared_ = std::move(mesh); }

  // The working mesh, empty until set. Setting it stores a private copy, so
  // changing it never changes the shared mesh or other objects showing it.
  const std::shared_ptr<Mesh>& mesh() const { return working_; }
  void setMesh(const std::shared_ptr<const Mesh>& source);

  static void describe(TypeBuilder<MeshHolder>& t);

 private:
  std::shared_ptr<const Mesh> shared_;
  std::shared_ptr<Mesh> working_;
};

}  // namespace cm
