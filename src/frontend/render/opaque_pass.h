// Opaque shapes, lit, shadowed, with their materials' patterns, near to far
// so that the depth test spares shading what the near ones hide. The scenery
// goes first and clears the frame; its patterned grounds and floors go last
// of it, as everything else stands on them (drawn first, being large and so
// often nearest by their centres, they were shaded under all that covers
// them). The mechanism's parts go in a second call after the glass.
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
