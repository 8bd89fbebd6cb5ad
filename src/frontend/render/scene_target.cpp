/*
 * Decides for each frame whether the scene needs an offscreen framebuffer, keeps that framebuffer
 * until the request changes, and brings its picture to the window. begin() must come before the
 * scene's draws and finish() after them, since finish() relies on the sizes and the offscreen flag
 * begin() stored. The requested values are kept apart from those in use, because GL may grant
 * fewer samples or no frame at all. When it grants none, the scene is drawn straight into the
 * window at full size.
 */
#include "frontend/render/scene_target.h"

#include <algorithm>
#include <cstdio>

#include "frontend/render/gl.h"
#include "frontend/render/shader_program.h"

namespace cm::frontend {
namespace {

// Works on the framebuffer bound at the time of the call; with 0 samples the storage is an
// ordinary single-sampled one.
void attachStorage(unsigned buffer, GLenum attachment, GLenum format, int w, int h, int samples) {
  glBindRenderbuffer(GL_RENDERBUFFER, buffer);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
}

// A colour texture, read with linear filtering, as the bound frame's colour.
void attachTexture(unsigned texture, int w, int h) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps, and without them this one-level texture would be
  // incomplete and read as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

bool complete() {
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// A multisampled frame resolves into the window only from a colour format
// identical to the window's: with or without alpha, as the window has it.
GLenum windowColourFormat() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
#ifdef CARMECH_GLES3
  const GLenum back = GL_BACK;
#else
  const GLenum back = GL_BACK_LEFT;
#endif
  // If the query fails the variable is left untouched, so the window is then taken to have alpha.
  GLint alpha = 8;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, back, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
  return alpha > 0 ? GL_RGBA8 : GL_RGB8;
}

}  // namespace

SceneTarget::SceneTarget() = default;

SceneTarget::~SceneTarget() {
  release();
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// GL ignores the name 0 in these calls, so this also clears a half-built frame or none at all. The
// zeroed drawFbo_ is what tells begin() that there is no frame to use.
void SceneTarget::release() {
  glDeleteFramebuffers(1, &drawFbo_);
  glDeleteFramebuffers(1, &resolveFbo_);
  glDeleteRenderbuffers(1, &colour_);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteTextures(1, &colourTexture_);
  glDeleteTextures(1, &resolveTexture_);
  drawFbo_ = resolveFbo_ = colour_ = depth_ = colourTexture_ = resolveTexture_ = 0;
}

bool SceneTarget::allocate() {
  release();
  int maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Only the value in use is lowered. With 8 asked and 4 supported, requestSamples_ stays 8, so
  // begin() sees the same request next time and does not allocate again.
  samples_ = std::min(samples_, maxSamples);
  width_ = requestWidth_;
  height_ = requestHeight_;
  const bool scaled = width_ != windowWidth_ || height_ != windowHeight_;
  const GLenum format = scaled ? GL_RGBA8 : windowColourFormat();
  glGenFramebuffers(1, &drawFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  // Renderbuffers suffice for a frame that is blitted; only a scaled frame without multisampling
  // is read by the upscale shader directly, so it gets a texture.
  if (samples_ > 0 || !scaled) {
    glGenRenderbuffers(1, &colour_);
    attachStorage(colour_, GL_COLOR_ATTACHMENT0, format, width_, height_, samples_);
  } else {
    glGenTextures(1, &colourTexture_);
    attachTexture(colourTexture_, width_, height_);
  }
  glGenRenderbuffers(1, &depth_);
  // The depth buffer takes the same sample count as the colour, or the framebuffer would be
  // incomplete.
  attachStorage(depth_, GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, width_, height_, samples_);
  bool ok = complete();
  // The upscale shader reads a plain 2D texture, so the samples need a single-sampled frame to
  // resolve into first.
  if (samples_ > 0 && scaled && ok) {
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glGenTextures(1, &resolveTexture_);
    attachTexture(resolveTexture_, width_, height_);
    ok = complete();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    std::fprintf(stderr,
                 "carmech: no offscreen frame of %dx%d (%d samples); drawing straight to the window\n",
                 width_, height_, samples_);
    release();
  }
  return ok;
}

bool SceneTarget::begin(int width, int height, float scale, int samples) {
  // Rounds to the nearest pixel and never below 1: a width of 1001 at scale 0.7 gives 701.
  const int w = std::max(1, static_cast<int>(static_cast<float>(width) * scale + 0.5f));
  const int h = std::max(1, static_cast<int>(static_cast<float>(height) * scale + 0.5f));
  const bool windowChanged = width != windowWidth_ || height != windowHeight_;
  windowWidth_ = width;
  windowHeight_ = height;
  const bool wanted = w != width || h != height || samples > 0;
  // A frame GL refused is not asked for again until the request (or the
  // window, which decides how the frame reaches it) changes.
  if (wanted && (windowChanged || w != requestWidth_ || h != requestHeight_ || samples != requestSamples_)) {
    requestWidth_ = width_ = w;
    requestHeight_ = height_ = h;
    requestSamples_ = samples_ = samples;
    allocate();
  }
  offscreen_ = wanted && drawFbo_ != 0;
  width_ = offscreen_ ? requestWidth_ : width;
  height_ = offscreen_ ? requestHeight_ : height;
  glBindFramebuffer(GL_FRAMEBUFFER, offscreen_ ? drawFbo_ : 0);
  glViewport(0, 0, width_, height_);
  return offscreen_;
}

// The texture spread over the whole window by one triangle.
void SceneTarget::upscale(unsigned texture) {
  if (!upscale_) {
    upscale_ = std::make_unique<ShaderProgram>("upscale");
    uScene_ = upscale_->uniform("uScene");
    glGenVertexArrays(1, &vao_);  // core profiles draw only with a vertex array bound
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth_, windowHeight_);
  // The window is already bound with its viewport here, so a failed shader costs the picture but
  // leaves the state finish() promises.
  if (!upscale_->ok()) return;
  // Culling is put back as it was found, while depth test and blending stay off for whatever draws
  // next.
  const bool culling = glIsEnabled(GL_CULL_FACE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  upscale_->use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(uScene_, 0);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDepthMask(GL_TRUE);
  if (culling) glEnable(GL_CULL_FACE);
}

void SceneTarget::finish() {
  if (offscreen_) {
    const bool scaled = width_ != windowWidth_ || height_ != windowHeight_;
    if (!scaled || samples_ > 0) {
      // A frame of the window's size (multisampled, or with its samples
      // refused) is blitted straight into the window; a smaller multisampled
      // one resolves into a texture first.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaled ? resolveFbo_ : 0);
      // Source and destination rectangles are equal because a multisampled blit cannot scale; any
      // scaling is left to upscale().
      glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (scaled) upscale(samples_ > 0 ? resolveTexture_ : colourTexture_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth_, windowHeight_);
}

}  // namespace cm::frontend
