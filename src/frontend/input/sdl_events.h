// The window's SDL events turned into the front end's own: the one place
// that reads SDL's event queue. Each event also reaches Dear ImGui's SDL back
// end (its keyboard, text and wheel input) as it is read.
#pragma once

#include <SDL.h>

#include <vector>

#include "frontend/input/input_event.h"

namespace cm::frontend {

// One SDL event; `width`, `height` are the window's logical size when it came
// (SDL's finger events carry positions normalised to it).
InputEvent translateEvent(const SDL_Event& e, int width, int height);

// Everything in SDL's queue for the window `window`, in order: what was
// queued before this frame, then `played` (a script's events for this frame),
// then what the system has for it now.
void readEvents(SDL_Window* window, std::vector<SDL_Event> played, std::vector<InputEvent>& out);

}  // namespace cm::frontend
