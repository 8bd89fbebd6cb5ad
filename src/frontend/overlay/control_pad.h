// The scene's controls as finger-sized pads: laid out on the cell grid and
// drawn with ImGui's draw lists, a pad held by a finger or key drawn lit.
// What fingers and keys do to them is PadGrips'.
#pragma once

#include <imgui/imgui.h>

#include <string>
#include <vector>

#include "frontend/overlay/pad_grips.h"
#include "frontend/overlay/scene_ui.h"
#include "frontend/overlay/ui_layout.h"
#include "platform/settings.h"

namespace cm::frontend {

// Lays the controls out: anchored ones where their layout says, the rest in rows along the bottom;
// a button lit at a quality level is lit at `qualityLevel`.
std::vector<PlacedControl> layOutControls(const std::vector<SceneControl>& controls, const UiMetrics& m,
                                          const std::string& viewName, int qualityLevel = -1,
                                          const StoredSettings* settings = nullptr);

// The pads go on ImGui's background list; a slider's travel and caption, which follow its value, on `live`.
void drawControls(const std::vector<PlacedControl>& placed, const PadGrips& grips, const UiMetrics& m,
                  ImDrawList* live);

}  // namespace cm::frontend
