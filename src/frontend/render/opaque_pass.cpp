/*
 * Draws one group of the frame's opaque items per call, telling scenery from mechanism by each
 * item's flag. Only the scenery call clears colour and depth, so it has to come first in a frame.
 */
#include "frontend/render/opaque_pass.h"

#include "frontend/render/face_culling.h"
#include "frontend/render/gl.h"

namespace cm::frontend {

void OpaquePass::render(const FrameView& frame, const ShadowPass& shadows, int shadowTaps, MeshCache& meshes,
                        const SurfacePatterns& patterns, Shapes which) {
  if (which == Scenery) {
    // The sky's colour below the horizon: the sky pass shades only above it.
    const Vec3 h = frame.light.belowSky;
    glClearColor(h.x, h.y, h.z, 1);
    // Depth is cleared only while depth writes are on, so passes that turn them off must restore
    // them.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  shader_.begin(frame, shadows, shadowTaps, false);
  cullFarSides(true);
  const bool mechanism = which == Mechanism;
  for (bool grounds : {false, true})
    for (const DrawItem& item : frame.opaque)
      if (item.mechanism == mechanism && (item.look.pattern != SurfacePattern::None) == grounds)
        shader_.draw(item, meshes, patterns);
  cullFarSides(false);
}

}  // namespace cm::frontend
