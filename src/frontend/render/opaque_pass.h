// Opaque shapes, front to back order left to the depth test: lit, shadowed,
// with their materials' patterns.
#pragma once

#include "frontend/render/surface_shader.h"

namespace cm::frontend {

class OpaquePass {
 public:
  void render(const FrameView& frame, const ShadowPass& shadows, int shadowTaps, MeshCache& meshes,
              const SurfacePatterns& patterns);

 private:
  SurfaceShader shader_;
};

}  // namespace cm::frontend
