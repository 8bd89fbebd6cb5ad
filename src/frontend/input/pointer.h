// One pointer on the window this frame, the mouse or a finger, as the input
// path hands it to the overlay (which claims those that land on its controls).
#pragma once

namespace cm::frontend {

struct Pointer {
  static constexpr long long kMouse = -1;
  long long id = kMouse;  // SDL finger id, or kMouse
  float x = 0, y = 0;     // window logical pixels, origin top left
  float dx = 0, dy = 0;   // movement this frame
  bool down = false;      // touching, or the left button held
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame (a tap can go down and up in one frame)
  bool claimed = false;   // taken by the overlay; the scene does not see it
};

}  // namespace cm::frontend
