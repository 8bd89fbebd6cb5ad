// Input state for the current frame, filled by the host (desktop, scenario
// runner or test) before the frame runs.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/math.h"

namespace cm {

struct Touch {
  int fingerId = 0;
  Vec3 position;       // screen pixels, origin bottom left (z unused)
  Vec3 deltaPosition;  // movement since the last frame
  enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

struct Input {
  // Named axes in [-1, 1]: "Vertical", "Horizontal".
  std::map<std::string, float> axes;
  // Named buttons held: "Jump".
  std::set<std::string> buttonsHeld;
  // Keys by lower-case name ("c", "h", "space", "1", ...): pressed this frame, and held.
  std::set<std::string> keysDown;
  std::set<std::string> keysHeld;
  // Mouse buttons 0 (left), 1 (right), 2 (middle): held, and pressed this frame.
  bool mouseHeld[3] = {false, false, false};
  bool mouseDown[3] = {false, false, false};
  Vec3 mousePosition;     // screen pixels, origin bottom left
  float mouseScroll = 0;  // wheel movement this frame, positive away from the user
  std::vector<Touch> touches;
  // Two fingers pinching: their spread this frame over their spread the last
  // frame (above 1 spreading, below 1 closing); 1 without a pinch. While they
  // pinch their touches report no movement.
  float pinchScale = 1;

  float getAxis(const std::string& name) const {
    auto it = axes.find(name);
    return it == axes.end() ? 0.0f : it->second;
  }
  bool getButton(const std::string& name) const { return buttonsHeld.count(name) > 0; }
  bool getKeyDown(const std::string& key) const { return keysDown.count(key) > 0; }
  bool getKey(const std::string& key) const { return keysHeld.count(key) > 0; }
  bool getMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld[b]; }
  bool getMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown[b]; }
  int touchCount() const { return static_cast<int>(touches.size()); }

  // Clears the per-frame events (pressed this frame, scroll); held state stays.
  void endFrame() {
    keysDown.clear();
    for (bool& d : mouseDown) d = false;
    mouseScroll = 0;
    pinchScale = 1;
  }
};

}  // namespace cm
