#include "frontend/render/shadow_pass.h"

#include <algorithm>
#include <cmath>

#include "frontend/render/face_culling.h"
#include "frontend/render/gl.h"

namespace cm::frontend {

ShadowPass::ShadowPass() : program_("shadow") {
  uLightMvp_ = program_.uniform("uLightMvp");
}

ShadowPass::~ShadowPass() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &texture_);
}

void ShadowPass::resize(int size) {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &texture_);
  fbo_ = texture_ = 0;
  size_ = size;
  if (size <= 0) return;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  // Compared in hardware; linear filtering blends the four nearest comparisons.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  // Not left on the active unit: that is the surface patterns' unit, and
  // WebGL refuses every draw whose plain sampler finds a depth texture with
  // comparison on, so surfaces without a pattern would vanish until one with
  // a pattern rebinds the unit.
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const unsigned none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glDeleteFramebuffers(1, &fbo_);
    fbo_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A square along the light around the point the camera looks at, as wide as
// the view needs there; the square moves in whole texels so that shadow
// edges do not crawl while the camera moves.
void ShadowPass::fitLight(const FrameView& frame) {
  const Vec3 forward = frame.cameraRotation * Vec3::forward();
  float reach = 10.0f;
  if (forward.y < -0.05f) reach = std::clamp(-frame.cameraPosition.y / forward.y, 3.0f, 40.0f);
  const Vec3 focus = frame.cameraPosition + forward * reach;
  const float half = std::clamp(reach * 0.9f, 6.0f, 30.0f);
  const float depth = 80.0f;

  const Quat lightRotation = Quat::lookRotation(-frame.light.toLight);
  const Mat4 lightView = viewFrom(Vec3{}, lightRotation);
  worldTexel_ = 2 * half / static_cast<float>(size_);
  Vec3 c = lightView.transformPoint(focus);
  c.x = std::round(c.x / worldTexel_) * worldTexel_;
  c.y = std::round(c.y / worldTexel_) * worldTexel_;
  Mat4 shift;
  shift.m[12] = -c.x;
  shift.m[13] = -c.y;
  shift.m[14] = -(c.z - depth * 0.5f);
  lightViewProj_ = orthographic(half, half, 0.0f, depth) * shift * lightView;
}

// Within this share of a texel a caster's move leaves the map as it is.
constexpr float kStillTexels = 0.25f;

void ShadowPass::render(const FrameView& frame, MeshCache& meshes, int size) {
  if (size != size_) {
    resize(size);
    drawnFrom_.forget();
  }
  active_ = size > 0 && fbo_ != 0 && program_.ok();
  redrawn_ = false;
  if (!active_) return;
  fitLight(frame);
  casters_.clear();
  for (const DrawItem& item : frame.opaque)
    // Ground and floors catch shadows; nothing lies below them for theirs to fall on.
    if (item.look.pattern == SurfacePattern::None) casters_.push_back(&item);
  // Dense tinted panels (a chassis plate) throw a shadow; light glass lets the light through.
  for (const DrawItem& item : frame.transparent)
    if (item.shape->color.a >= kShadowingGlass) casters_.push_back(&item);
  if (!drawnFrom_.changed(lightViewProj_, casters_, kStillTexels * worldTexel_)) return;
  drawnFrom_.record(lightViewProj_, casters_);
  redrawn_ = true;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Pushed back by its slope, so that lit faces do not shadow themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  program_.use();
  cullFarSides(true);
  for (const DrawItem* item : casters_) {
    const Mat4 mvp = lightViewProj_ * item->model;
    glUniformMatrix4fv(uLightMvp_, 1, GL_FALSE, mvp.m);
    drawMesh(meshes.meshFor(*item->shape));
  }
  cullFarSides(false);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace cm::frontend
