// GPU copies of the shapes' meshes: procedural meshes by their dimensions
// (shared by every shape with the same ones), and working meshes (meshes a
// component deforms) by mesh id, uploaded again whenever their revision
// changes and released once their object stops being drawn.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/mesh.h"
#include "platform/shape.h"

namespace cm::frontend {

struct GpuMesh {
  unsigned vao = 0, vbo = 0, ebo = 0;
  int count = 0;          // indices
  uint64_t revision = 0;  // of the working mesh last uploaded
  bool seen = false;      // drawn this frame (working meshes only)
};

class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // The mesh a shape is drawn with: its object's working mesh, else its procedural mesh.
  const GpuMesh& meshFor(const Shape& shape);
  // Frees the working meshes that no shape asked for since the last call.
  void endFrame();

 private:
  const GpuMesh& proceduralMesh(const Shape& s);
  const GpuMesh& workingMesh(const Mesh& m);

  std::map<std::string, GpuMesh> procedural_;
  std::map<uint64_t, GpuMesh> working_;  // by mesh id
};

// What a shape's procedural mesh is built from, as a cache key.
std::string meshKey(const Shape& s);

// Draws a cached mesh's triangles with whatever program is bound.
void drawMesh(const GpuMesh& mesh);

}  // namespace cm::frontend
