// Opaque shapes, front to back order left to the depth test: lit, shadowed,
// with their materials' patterns.
#pragma once

#include "desktop/render/surface_shader.h"

namespace cm::desktop {

class OpaquePass {
 public:
  void render(const FrameView& frame, const ShadowPass& shadows, int shadowTaps, MeshCache& meshes,
              const SurfacePatterns& patterns);

 private:
  SurfaceShader shader_;
};

}  // namespace cm::desktop
