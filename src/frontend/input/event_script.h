// Input played into the window at given frames, as SDL events on the real
// input path (read with the window's own, after those already queued):
// fingers, the mouse and keys. For tests and tools that check
// what a player's touch does (--events FILE.json with --screenshot).
//
//   [{"frame": 30, "finger": 1, "down": [1220, 600]},   finger 1 lands (window pixels)
//    {"frame": 32, "finger": 1, "move": [1220, 500]},
//    {"frame": 40, "finger": 1, "up": [1220, 500]},
//    {"frame": 50, "click": [600, 400]},                 mouse press and release
//    {"frame": 60, "key": "e"}, {"frame": 61, "keyup": "e"}]
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace cm::frontend {

class EventScript {
 public:
  // False with `error` naming the file and the fault.
  bool read(const std::string& path, std::string& error);
  // The events due at this frame, stamped with the time now; `width`,
  // `height` is the window's logical size.
  std::vector<SDL_Event> due(long frame, int width, int height) const;
  bool empty() const { return events_.empty(); }

 private:
  struct Event {
    long frame = 0;
    enum class Kind { FingerDown, FingerMove, FingerUp, Click, KeyDown, KeyUp } kind = Kind::Click;
    long long finger = 0;
    float x = 0, y = 0;
    std::string key;
  };
  std::vector<Event> events_;
};

}  // namespace cm::frontend
