#include "frontend/hosts/window_mode.h"

namespace cm::frontend {

bool WindowMode::apply(HostWindow& window, const Screen& screen) {
  if (screen.width == width_ && screen.height == height_ && screen.fullScreen == fullScreen_) return false;
  width_ = screen.width;
  height_ = screen.height;
  fullScreen_ = screen.fullScreen;
  // Full screen takes the desktop's mode: the picture fills the display and the
  // overlay lays itself out for whatever size the window ends up with.
  window.setFullScreen(fullScreen_);
  if (!fullScreen_ && width_ > 0 && height_ > 0) window.setSize(width_, height_);
  return true;
}

}  // namespace cm::frontend
