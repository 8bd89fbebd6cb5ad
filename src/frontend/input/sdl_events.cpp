/*
 * Drains SDL's event queue and turns each event into an InputEvent with positions in logical
 * pixels. readEvents keeps the window's current size and passes it to translateEvent, which needs
 * it only for fingers, since SDL gives mouse positions in window coordinates already. Each event
 * goes to ImGui first, then onto the end of the caller's list.
 */
#include "frontend/input/sdl_events.h"

#include <imgui/backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace cm::frontend {
namespace {

std::string keyName(SDL_Keycode k) {
  std::string n = SDL_GetKeyName(k);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which the
  // bytes of a non-ASCII key name can be as plain char. A key SDL has no name for gives an empty
  // string.
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  return n;
}

float seconds(Uint32 ms) {
  return static_cast<float>(ms) / 1000.0f;
}

InputEvent::Button buttonOf(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return InputEvent::Button::Left;
    case SDL_BUTTON_RIGHT: return InputEvent::Button::Right;
    case SDL_BUTTON_MIDDLE: return InputEvent::Button::Middle;
    default: return InputEvent::Button::Other;
  }
}

}  // namespace

InputEvent translateEvent(const SDL_Event& e, int width, int height) {
  using Kind = InputEvent::Kind;
  InputEvent out;
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      out.kind = e.type == SDL_FINGERDOWN ? Kind::FingerDown
                 : e.type == SDL_FINGERUP ? Kind::FingerUp
                                          : Kind::FingerMove;
      out.finger = static_cast<long long>(e.tfinger.fingerId);
      // A finger at 0.5 across a window 800 wide lands on x = 400.
      out.x = e.tfinger.x * static_cast<float>(width);
      out.y = e.tfinger.y * static_cast<float>(height);
      out.seconds = seconds(e.tfinger.timestamp);
      break;
    case SDL_MOUSEMOTION:
      out.kind = Kind::MouseMove;
      out.fromFinger = e.motion.which == SDL_TOUCH_MOUSEID;
      out.x = static_cast<float>(e.motion.x);
      out.y = static_cast<float>(e.motion.y);
      out.seconds = seconds(e.motion.timestamp);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp;
      out.fromFinger = e.button.which == SDL_TOUCH_MOUSEID;
      out.button = buttonOf(e.button.button);
      out.x = static_cast<float>(e.button.x);
      out.y = static_cast<float>(e.button.y);
      out.seconds = seconds(e.button.timestamp);
      break;
    case SDL_MOUSEWHEEL:
      // Wheel and key events leave `seconds` at 0; finger, mouse motion and mouse button events
      // carry a time.
      out.kind = Kind::Wheel;
      out.wheel = static_cast<float>(e.wheel.y);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.kind = e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
      out.key = keyName(e.key.keysym.sym);
      out.repeat = e.key.repeat != 0;
      break;
    case SDL_QUIT: out.kind = Kind::Quit; break;
    case SDL_WINDOWEVENT: out.kind = Kind::WindowChanged; break;
    default: break;
  }
  return out;
}

// Appends to `out` without clearing it, so entries already there stay in front.
void readEvents(SDL_Window* window, std::vector<SDL_Event> played, std::vector<InputEvent>& out) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  auto take = [&](SDL_Event& e) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    // A size change arrives as an event; later pointer events in the queue use the new size.
    if (e.type == SDL_WINDOWEVENT) SDL_GetWindowSize(window, &width, &height);
    out.push_back(translateEvent(e, width, height));
  };
  SDL_Event e;
  // Peeking does not ask the system for new events: those come after the played ones.
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) take(e);
  // The played events go in before SDL_PollEvent, which pumps the system's events and would
  // otherwise put fresh input ahead of them.
  for (SDL_Event& p : played) take(p);
  while (SDL_PollEvent(&e)) take(e);
}

}  // namespace cm::frontend
