// The procedural meshes wind each triangle so that, seen from outside, it
// reads clockwise on screen (their outward normals come from that winding in
// our left-handed space). Passes skip the far sides of closed shapes with
// this: half the triangles rasterised, and a glass shell tints once.
#pragma once

#include "frontend/render/gl.h"

namespace cm::frontend {

inline void cullFarSides(bool on) {
  if (on) {
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
  } else {
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
  }
}

}  // namespace cm::frontend
