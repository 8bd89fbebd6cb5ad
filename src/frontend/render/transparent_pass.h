// Transparent shapes as tinted glass, back to front: each one multiplies
// what lies behind it by its transmission colour (so parts behind keep their
// own hue, only filtered) and adds what its surface reflects. Depth is
// tested but not written, so glass never hides what is behind it.
#pragma once

#include "frontend/render/surface_shader.h"

namespace cm::frontend {

class TransparentPass {
 public:
  void render(const FrameView& frame, const ShadowPass& shadows, int shadowTaps, MeshCache& meshes,
              const SurfacePatterns& patterns);

 private:
  SurfaceShader shader_;
};

}  // namespace cm::frontend
