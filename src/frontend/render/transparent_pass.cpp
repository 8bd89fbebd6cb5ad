#include "frontend/render/transparent_pass.h"

#include <algorithm>

#include "frontend/render/face_culling.h"
#include "frontend/render/gl.h"

namespace cm::frontend {

void TransparentPass::render(const FrameView& frame, const ShadowPass& shadows, int shadowTaps,
                             MeshCache& meshes, const SurfacePatterns& patterns) {
  if (frame.transparent.empty()) return;
  shader_.begin(frame, shadows, shadowTaps, true);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // result = reflected light + behind × transmission colour (a constant per shape).
  glBlendFunc(GL_ONE, GL_CONSTANT_COLOR);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  // Only the sides facing the viewer: a closed shell tints what is inside it once, not once per wall.
  cullFarSides(true);
  for (const DrawItem& item : frame.transparent) {
    const Color t = transmission(item.shape->color);
    glBlendColor(t.r, t.g, t.b, 1);
    shader_.draw(item, meshes, patterns);
  }
  cullFarSides(false);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace cm::frontend
