// Where the scene is drawn before it reaches the window: an offscreen frame
// at the quality's render scale, multisampled when the quality asks for it,
// then resolved and scaled onto the window's own framebuffer. At full scale
// without multisampling the scene goes straight to the window.
#pragma once

namespace cm::frontend {

class SceneTarget {
 public:
  SceneTarget() = default;
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // Binds the frame to draw the scene into, sized for a window of
  // width × height, and sets the viewport; returns false when the scene goes
  // straight to the window (full scale without multisampling, or GL could
  // not make the offscreen frame).
  bool begin(int width, int height, float scale, int samples);
  // Copies the scene into the window's framebuffer and leaves that bound.
  void finish();

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void release();
  bool allocate();

  int windowWidth_ = 0, windowHeight_ = 0;
  int requestWidth_ = 0, requestHeight_ = 0, requestSamples_ = -1;
  int width_ = 0, height_ = 0, samples_ = 0;
  bool offscreen_ = false;
  unsigned drawFbo_ = 0, colour_ = 0, depth_ = 0;
  unsigned resolveFbo_ = 0, resolveColour_ = 0;  // multisampled frames resolve here first
};

}  // namespace cm::frontend
