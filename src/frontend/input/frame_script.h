// Input the program plays on one chosen frame, for screenshots: a tap on the
// 3D view at a pixel (--pick, a part's card) and presses of the buttons with
// given labels (--click, what a control changes), as a player's would be.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace cm::frontend {

struct FrameScript {
  long frame = -1;           // the scene's frame count it plays on; -1 never
  std::optional<Vec3> pick;  // window pixels
  std::vector<std::string> clicks;

  bool due(long frameCount) const { return frameCount == frame; }
  // Presses the first active button of the scene with each label, as a click
  // on it would; false when a label is no button's (each such one is named).
  bool pressButtons(Engine& engine) const;
};

}  // namespace cm::frontend
