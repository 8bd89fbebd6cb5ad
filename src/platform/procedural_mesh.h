// Procedural meshes for the Shape component, in the shape's local space
// (round meshes lie along local z). Flat-faced shapes give each triangle its
// own three vertices; the coil spring is one smooth tube whose rings share
// their vertices, with texture coordinates along (u) and around (v) the wire.
#pragma once

#include "platform/mesh.h"
#include "platform/shape.h"

namespace cm {

Mesh buildShapeMesh(const Shape& shape);

}  // namespace cm
