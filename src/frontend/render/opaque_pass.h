// Opaque shapes, front to back order left to the depth test: lit, shadowed,
// with their materials' patterns. The scenery goes first and clears the
// frame; the mechanism's parts go in a second call after the glass.
#pragma once

#include "frontend/render/surface_shader.h"

namespace cm::frontend {

class OpaquePass {
 public:
  enum Shapes { Scenery, Mechanism };
  void render(const FrameView& frame, const ShadowPass& shadows, int shadowTaps, MeshCache& meshes,
              const SurfacePatterns& patterns, Shapes which = Scenery);

 private:
  SurfaceShader shader_;
};

}  // namespace cm::frontend
