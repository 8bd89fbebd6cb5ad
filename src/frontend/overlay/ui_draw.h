// Small drawing helpers shared by the overlay's parts.
#pragma once

#include <imgui/imgui.h>

#include <string>
#include <vector>

#include "platform/math.h"

namespace cm::frontend {

ImU32 toImColor(const Color& c, float alphaScale = 1);
// The largest size up to `size` at which `text` fits in `maxWidth`.
float fittedSize(ImFont* font, float size, const char* text, float maxWidth);
// Draws `text` centred on `centre`, with a soft shadow so it reads over the scene.
void centredText(ImDrawList* dl, ImFont* font, float size, ImVec2 centre, ImU32 color, const char* text,
                 bool shadow = true);
// The text's size at `size`.
ImVec2 textSize(ImFont* font, float size, const char* text);

// The smallest text the cockpit draws for what a player must read at a glance
// (captions, lamps, the engine's state), in logical pixels at density 1: 13 px
// gives DejaVu Sans a cap height of 9.5 px, above the 11-12 px phones' own
// guidelines set as the floor for legible text.
constexpr float kSmallestText = 13;

// A caption fitted into a box: its text size and the lines it is broken onto.
struct FittedCaption {
  float size = 0;
  std::vector<std::string> lines;
};
// `text` at up to `wanted` on one line as wide as `maxWidth`; when that
// draws it smaller than kSmallestText, broken at the space nearest its middle
// onto two lines (as tall as `maxHeight` together), if that draws it larger.
FittedCaption fitCaption(ImFont* font, const std::string& text, float wanted, float maxWidth,
                         float maxHeight);
// Draws a fitted caption's lines centred on `centre`, with the shadow of centredText.
void drawCaption(ImDrawList* dl, ImFont* font, const FittedCaption& caption, ImVec2 centre, ImU32 color);

}  // namespace cm::frontend
