/*
 * Draws one full-screen triangle with the sky shader, scissored to the box where skyRegion finds
 * view rays at or above kShadedDown. The depth test rejects pixels that nearer shapes already
 * hold, so those shapes must be drawn first, over depth cleared to 1.
 */
#include "frontend/render/sky_pass.h"

#include "frontend/render/gl.h"
#include "frontend/render/sky_region.h"

namespace cm::frontend {

SkyPass::SkyPass() : program_("sky") {
  glGenVertexArrays(1, &vao_);  // core profiles draw only with a vertex array bound
  uInverse_ = program_.uniform("uInverseViewProj");
  uCamera_ = program_.uniform("uCameraPos");
  uZenith_ = program_.uniform("uZenith");
  uHorizon_ = program_.uniform("uHorizon");
  uBelow_ = program_.uniform("uBelow");
  uToLight_ = program_.uniform("uToLight");
}

SkyPass::~SkyPass() {
  glDeleteVertexArrays(1, &vao_);
}

void SkyPass::render(const FrameView& f, int width, int height) {
  if (!program_.ok()) return;
  // The box and the shader both get this inverse, so they work from the same view rays.
  const Mat4 inv = inverse(f.viewProj);
  const PixelBox box = skyRegion(inv, f.cameraPosition, width, height, kShadedDown);
  if (box.empty()) return;
  program_.use();
  glUniformMatrix4fv(uInverse_, 1, GL_FALSE, inv.m);
  const Lighting& l = f.light;
  glUniform3f(uCamera_, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
  glUniform3f(uZenith_, l.zenith.x, l.zenith.y, l.zenith.z);
  glUniform3f(uHorizon_, l.horizon.x, l.horizon.y, l.horizon.z);
  glUniform3f(uBelow_, l.belowSky.x, l.belowSky.y, l.belowSky.z);
  glUniform3f(uToLight_, l.toLight.x, l.toLight.y, l.toLight.z);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);  // the far plane itself, where the clear left depth at 1
  glDepthMask(GL_FALSE);
  glEnable(GL_SCISSOR_TEST);
  glScissor(box.x, box.y, box.width, box.height);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // glClear obeys both the scissor box and the depth mask: left as they were, a later clear would
  // miss depth and everything outside the box.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

}  // namespace cm::frontend
