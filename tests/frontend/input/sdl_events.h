// SDL's finger and key events built by hand, as a window would send them,
// for tests of the input path that open no window.
#pragma once

#include <SDL.h>

namespace cm::test {

// A finger event at (x, y) window pixels of a width x height window.
inline SDL_Event fingerEvent(Uint32 type, SDL_FingerID id, float x, float y, int width, int height) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x / static_cast<float>(width);
  e.tfinger.y = y / static_cast<float>(height);
  return e;
}

// The left mouse button going down or up at (x, y) window pixels.
inline SDL_Event mouseButtonEvent(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// A key going down (or, with `repeat`, the window's auto-repeat of one held) or up.
inline SDL_Event keyEvent(Uint32 type, SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.type = type;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

}  // namespace cm::test
