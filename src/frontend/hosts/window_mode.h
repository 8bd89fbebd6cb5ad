// The resolution and full-screen changes the scene asks for (the menu's
// quality levels), applied to the window when they change.
#pragma once

#include "frontend/hosts/host.h"
#include "platform/screen.h"

namespace cm::frontend {

class WindowMode {
 public:
  WindowMode(int width, int height) : width_(width), height_(height) {}
  // Applies the scene's request when it differs from the last one applied.
  // Returns true when something changed.
  bool apply(HostWindow& window, const Screen& screen);

 private:
  int width_, height_;
  bool fullScreen_ = false;
};

}  // namespace cm::frontend
