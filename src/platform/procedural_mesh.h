// Procedural meshes for the Shape component, in the shape's local space
// (round meshes lie along local z). Flat faces give each triangle its own
// three vertices (gear teeth keep a sharp face per flank); round walls of
// cylinders and tyres and the sphere share their vertices so they shade
// smoothly; the coil spring is one smooth tube whose rings share their
// vertices, with texture coordinates along (u) and around (v) the wire.
#pragma once

#include "platform/mesh.h"
#include "platform/shape.h"

namespace cm {

Mesh buildShapeMesh(const Shape& shape);

}  // namespace cm
