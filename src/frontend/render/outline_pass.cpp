/*
 * Draws the outline round the mechanism's parts by running the outline program over their cached
 * meshes, tested against the depth already in the frame. It sets its own depth and culling state,
 * and puts culling, winding and depth writes back at the end.
 */
#include "frontend/render/outline_pass.h"

#include <algorithm>

#include "frontend/render/gl.h"

namespace cm::frontend {

OutlinePass::OutlinePass() : program_("outline") {
  viewProj_ = program_.uniform("uViewProj");
  model_ = program_.uniform("uModel");
  normalMatrix_ = program_.uniform("uNormalMatrix");
  pixel_ = program_.uniform("uPixel");
  colour_ = program_.uniform("uColour");
}

void OutlinePass::render(const FrameView& frame, MeshCache& meshes, int width, int height) {
  if (!program_.ok()) return;
  bool any = false;
  for (const DrawItem& item : frame.opaque) any = any || item.mechanism;
  if (!any) return;
  // Two pixels of a 720-line frame, in proportion on others, and never under one and a half.
  const float px = std::max(1.5f, 2.0f * static_cast<float>(std::min(width, height)) / 720.0f);
  program_.use();
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, frame.viewProj.m);
  // Clip space is 2 units across, so a pixel is 2 / width: at 1280 × 720, px is 2 and the x step 4
  // / 1280 = 0.003125.
  glUniform2f(pixel_, 2 * px / static_cast<float>(std::max(1, width)),
              2 * px / static_cast<float>(std::max(1, height)));
  glUniform3f(colour_, 0.04f, 0.04f, 0.05f);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  // The far sides only: the meshes wind clockwise seen from outside.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_FRONT);
  for (const DrawItem& item : frame.opaque) {
    if (!item.mechanism) continue;
    glUniformMatrix4fv(model_, 1, GL_FALSE, item.model.m);
    glUniformMatrix3fv(normalMatrix_, 1, GL_FALSE, item.normalMatrix);
    drawMesh(meshes.meshFor(*item.shape));
  }
  glCullFace(GL_BACK);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  // A later depth clear would do nothing while writes are off.
  glDepthMask(GL_TRUE);
}

}  // namespace cm::frontend
