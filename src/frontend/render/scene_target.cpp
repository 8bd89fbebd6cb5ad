#include "frontend/render/scene_target.h"

#include <algorithm>
#include <cstdio>

#include "frontend/render/gl.h"

namespace cm::frontend {
namespace {

void colourAndDepth(unsigned fbo, unsigned colour, unsigned depth, int w, int h, int samples) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  if (depth) {
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
}

}  // namespace

SceneTarget::~SceneTarget() {
  release();
}

void SceneTarget::release() {
  glDeleteFramebuffers(1, &drawFbo_);
  glDeleteFramebuffers(1, &resolveFbo_);
  glDeleteRenderbuffers(1, &colour_);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteRenderbuffers(1, &resolveColour_);
  drawFbo_ = resolveFbo_ = colour_ = depth_ = resolveColour_ = 0;
}

bool SceneTarget::allocate() {
  release();
  int maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples_ = std::min(samples_, maxSamples);
  width_ = requestWidth_;
  height_ = requestHeight_;
  glGenFramebuffers(1, &drawFbo_);
  glGenRenderbuffers(1, &colour_);
  glGenRenderbuffers(1, &depth_);
  colourAndDepth(drawFbo_, colour_, depth_, width_, height_, samples_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (samples_ > 0 && ok) {
    glGenFramebuffers(1, &resolveFbo_);
    glGenRenderbuffers(1, &resolveColour_);
    colourAndDepth(resolveFbo_, resolveColour_, 0, width_, height_, 0);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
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
  const int w = std::max(1, static_cast<int>(static_cast<float>(width) * scale + 0.5f));
  const int h = std::max(1, static_cast<int>(static_cast<float>(height) * scale + 0.5f));
  windowWidth_ = width;
  windowHeight_ = height;
  const bool wanted = w != width || h != height || samples > 0;
  // A frame GL refused is not asked for again until the request changes.
  if (wanted && (w != requestWidth_ || h != requestHeight_ || samples != requestSamples_)) {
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

void SceneTarget::finish() {
  if (offscreen_) {
    unsigned source = drawFbo_;
    if (resolveFbo_) {
      // Multisampled frames resolve at their own size before they are scaled.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
      glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      source = resolveFbo_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool same = width_ == windowWidth_ && height_ == windowHeight_;
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth_, windowHeight_, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth_, windowHeight_);
}

}  // namespace cm::frontend
