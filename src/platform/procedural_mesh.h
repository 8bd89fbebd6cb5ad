// Procedural meshes for the Shape component, in the shape's local space
// (round meshes lie along local z). Flat faces give each triangle its own
// three vertices (gear teeth and tread blocks keep a sharp face per flank);
// round walls of cylinders and rims and the sphere share their vertices so
// they shade smoothly; a rim is a ring, a hub and boxes for spokes, each closed; the coil spring is one
// smooth tube whose rings share their vertices, with texture coordinates along (u) and around (v) the wire.
#pragma once

#include "platform/mesh.h"
#include "platform/shape.h"

namespace cm {

Mesh buildShapeMesh(const Shape& shape);

}  // namespace cm
