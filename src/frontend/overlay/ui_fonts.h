// The overlay's two typefaces, loaded into ImGui's font atlas once: a plain
// one for captions and controls and a bold one for figures. Both come from
// the system's DejaVu fonts; without them ImGui's built-in font stands in.
#pragma once

#include <imgui/imgui.h>

namespace cm::frontend {

struct UiFonts {
  ImFont* text = nullptr;  // drawn at any size; loaded at kTextSize
  ImFont* bold = nullptr;  // loaded at kBoldSize
  static constexpr float kTextSize = 22;
  static constexpr float kBoldSize = 64;
};

// Call after ImGui::CreateContext and before the first frame.
void loadUiFonts();
const UiFonts& uiFonts();

}  // namespace cm::frontend
