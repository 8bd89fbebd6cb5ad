// Procedural meshes for the Shape component: triangles with normals, in the
// shape's local space (round meshes lie along local z).
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/shape.h"

namespace cm::desktop {

struct MeshData {
  std::vector<float> vertices;  // x y z nx ny nz per vertex, three vertices per triangle
  int vertexCount() const { return static_cast<int>(vertices.size() / 6); }
};

MeshData buildMesh(const Shape& shape);

}  // namespace cm::desktop
