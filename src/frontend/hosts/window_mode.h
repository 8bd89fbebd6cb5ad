// The window's sizes, read afresh every frame, and the resolution and
// full-screen changes the scene asks for (the menu's quality levels).
#pragma once

#include <SDL.h>

#include "platform/screen.h"

namespace cm::frontend {

struct WindowGeometry {
  int width = 0, height = 0;                  // logical size: pointer events and the overlay
  int drawableWidth = 0, drawableHeight = 0;  // pixels of the GL framebuffer
  static WindowGeometry of(SDL_Window* window);
};

class WindowMode {
 public:
  WindowMode(int width, int height) : width_(width), height_(height) {}
  // Applies the scene's request when it differs from the last one applied.
  // Returns true when something changed.
  bool apply(SDL_Window* window, const Screen& screen);

 private:
  int width_, height_;
  bool fullScreen_ = false;
};

}  // namespace cm::frontend
