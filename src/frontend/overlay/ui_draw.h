// Small drawing helpers shared by the overlay's parts.
#pragma once

#include <imgui/imgui.h>

#include <string>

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

}  // namespace cm::frontend
