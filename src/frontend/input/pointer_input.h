// Every pointer on the window this frame: the mouse and each finger, in
// window coordinates (logical pixels, origin top left). SDL's finger events
// carry normalised coordinates; they are turned into the same pixels as the
// mouse with the window's size at the time of the event, so that hit areas
// and the picture stay in step after a resolution or full-screen change.
//
// The overlay claims the pointers that land on its controls; the rest reach
// the scene's Input (mouse buttons, position, scroll and touches). Two of
// those fingers pinch: the ratio of their spread to the last frame's reaches
// the scene as Input::pinchScale, and while they pinch their movement does
// not (so a zoom does not also turn an orbit camera by the first finger's
// half of the pinch).
#pragma once

#include <SDL.h>

#include <vector>

#include "frontend/input/input_event.h"
#include "frontend/input/pinch_zoom.h"
#include "frontend/input/pointer.h"
#include "platform/input.h"

namespace cm::frontend {

class PointerInput {
 public:
  // Forgets pointers that went up last frame and clears this frame's edges.
  void beginFrame();
  // Mouse, finger, key and wheel events.
  void handle(const InputEvent& e, Input& in);
  // The same for an SDL event; `width`, `height` are the window's logical size.
  void handle(const SDL_Event& e, int width, int height, Input& in);
  // Writes the pointers the overlay left alone into the scene's Input.
  void publish(Input& in, int height);

  std::vector<Pointer>& pointers() { return pointers_; }
  const std::vector<Pointer>& pointers() const { return pointers_; }
  // The pointer ImGui follows: the mouse while its button is held, else the
  // first finger touching (or lifted this frame), else the hovering mouse.
  const Pointer* primary() const;

 private:
  Pointer& pointer(long long id);
  void move(Pointer& p, float x, float y);
  std::vector<Pointer> pointers_;
  float scroll_ = 0;
  PinchZoom pinch_;
};

}  // namespace cm::frontend
