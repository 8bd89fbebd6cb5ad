// Draws the scene's canvases: each a panel anchored to the screen holding
// round dials whose pointers follow their needle objects, warning lamps and
// labels. Also reports where each dial was drawn and at what angle, for
// tests and tools.
#pragma once

#include <imgui/imgui.h>

#include <string>
#include <vector>

#include "frontend/overlay/scene_ui.h"
#include "frontend/overlay/ui_layout.h"

namespace cm::frontend {

struct DrawnDial {
  std::string caption;
  float centreX = 0, centreY = 0, radius = 0;  // window logical pixels
  float zeroAngle = 0;                         // degrees clockwise from twelve o'clock
  float angle = 0;                             // the needle's angle drawn, degrees from zero
  float reading = 0;                           // the digital readout's value
};

// A text drawn, or a lamp (its caption, its circle, and whether it is lit).
struct DrawnLabel {
  std::string text;
  UiRect rect;
  int lampLit = -1;     // 1 or 0 for a lamp, -1 for a text
  float textSize = 0;   // logical pixels
  UiRect textBox = {};  // where the text is: a text's rect, a lamp's caption under its circle
};

// The angle a needle object shows: its world orientation is (0, 0, -angle).
float needleAngle(const SceneObject& needle);

// The panel of a canvas on this screen, kept clear of the controls.
UiRect canvasRect(const ScreenCanvas& canvas, const UiMetrics& m, const std::vector<UiRect>& controls);

// What stays the same from frame to frame (the panel, dial faces, lamps) goes on ImGui's background
// list; what moves (needles, readouts, texts) on `live`.
void drawCanvas(const SceneCanvas& canvas, const UiRect& panel, ImDrawList* live,
                std::vector<DrawnDial>& dials, std::vector<DrawnLabel>& labels);

}  // namespace cm::frontend
