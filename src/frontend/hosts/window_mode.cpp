#include "frontend/hosts/window_mode.h"

namespace cm::frontend {

WindowGeometry WindowGeometry::of(SDL_Window* window) {
  WindowGeometry g;
  SDL_GetWindowSize(window, &g.width, &g.height);
  SDL_GL_GetDrawableSize(window, &g.drawableWidth, &g.drawableHeight);
  return g;
}

bool WindowMode::apply(SDL_Window* window, const Screen& screen) {
  if (screen.width == width_ && screen.height == height_ && screen.fullScreen == fullScreen_) return false;
  width_ = screen.width;
  height_ = screen.height;
  fullScreen_ = screen.fullScreen;
  // Full screen takes the desktop's mode: the picture fills the display and the
  // overlay lays itself out for whatever size the window ends up with.
  SDL_SetWindowFullscreen(window, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!fullScreen_ && width_ > 0 && height_ > 0) SDL_SetWindowSize(window, width_, height_);
  return true;
}

}  // namespace cm::frontend
