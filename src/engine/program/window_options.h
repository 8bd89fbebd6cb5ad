// The window's own options, as the command line gives them. The program's
// parser fills them (program.cpp) and hands them whole to the front end's
// host, the one reader; a headless run ignores them. A new window option is
// a field here, its parsing and usage line in program.cpp, and its use in
// the host.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace cm {

struct WindowOptions {
  std::string screenshot;  // write a PNG of the last frame and quit
  int screenshotFrames = 120;
  std::optional<Vec3> pick;               // tap the 3D view at this pixel 3/4 of the way to the screenshot
  std::vector<std::string> clicks;        // buttons (by label) pressed then too
  bool powerPath = false;                 // the inspector's power path lit from the start
  bool names = false;                     // the parts' name callouts on from the start
  int windowWidth = 0, windowHeight = 0;  // logical pixels; 0 fits the default to the display
  int quality = -1;      // the graphics quality level to start at (0..2); -1 keeps the engine's
  // The display's pixels per 1/160 inch, for how far a tap reaches; 0 asks the display.
  float pixelDensity = 0;
  // A touch screen with no keyboard: the help names the on-screen controls, as on a phone.
  bool touchOnly = false;
  std::string events;    // with a screenshot: input events to play at given frames (JSON)
  std::string uiLayout;  // with a screenshot: write the laid-out controls (JSON) here
  std::string title = "carmech";

  // The size to open at, and whether to turn and fit it to the display (only when none was given).
  int width() const { return windowWidth > 0 ? windowWidth : 1280; }
  int height() const { return windowWidth > 0 ? windowHeight : 720; }
  bool fitToDisplay() const { return windowWidth <= 0; }
  // The scene frame on which --pick and --click play.
  long pickFrame() const { return screenshot.empty() ? 60 : std::max(1, screenshotFrames * 3 / 4); }
};

}  // namespace cm
