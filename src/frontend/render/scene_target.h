// Where the scene is drawn before it reaches the window: an offscreen frame
// at the quality's render scale, multisampled when the quality asks for it.
// A smaller frame reaches the window as one textured full-screen triangle,
// filtered; a multisampled frame of the window's own size resolves straight
// into the window. At full scale without multisampling the scene goes
// straight to the window.
#pragma once

#include <memory>

namespace cm::frontend {

class ShaderProgram;

class SceneTarget {
 public:
  SceneTarget();
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // Binds the frame to draw the scene into, sized for a window of
  // width × height, and sets the viewport; returns false when the scene goes
  // straight to the window (full scale without multisampling, or GL could
  // not make the offscreen frame).
  bool begin(int width, int height, float scale, int samples);
  // Puts the scene onto the window's framebuffer and leaves that bound.
  void finish();

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void release();
  bool allocate();
  void upscale(unsigned texture);

  int windowWidth_ = 0, windowHeight_ = 0;
  int requestWidth_ = 0, requestHeight_ = 0, requestSamples_ = -1;
  int width_ = 0, height_ = 0, samples_ = 0;
  bool offscreen_ = false;
  unsigned drawFbo_ = 0, colour_ = 0, depth_ = 0;
  unsigned colourTexture_ = 0;                    // the frame's colour, when it is upscaled
  unsigned resolveFbo_ = 0, resolveTexture_ = 0;  // a smaller multisampled frame resolves here first
  std::unique_ptr<ShaderProgram> upscale_;
  int uScene_ = -1;
  unsigned vao_ = 0;
};

}  // namespace cm::frontend
