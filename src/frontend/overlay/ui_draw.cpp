#include "frontend/overlay/ui_draw.h"

#include <algorithm>

namespace cm::frontend {

ImU32 toImColor(const Color& c, float alphaScale) {
  return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, c.a * alphaScale));
}

ImVec2 textSize(ImFont* font, float size, const char* text) {
  return font->CalcTextSizeA(size, FLT_MAX, 0, text);
}

float fittedSize(ImFont* font, float size, const char* text, float maxWidth) {
  const float w = textSize(font, size, text).x;
  return w > maxWidth && w > 0 ? size * maxWidth / w : size;
}

void centredText(ImDrawList* dl, ImFont* font, float size, ImVec2 centre, ImU32 color, const char* text,
                 bool shadow) {
  const ImVec2 s = textSize(font, size, text);
  const ImVec2 at(centre.x - s.x / 2, centre.y - s.y / 2);
  if (shadow) dl->AddText(font, size, ImVec2(at.x + 1, at.y + 1), IM_COL32(0, 0, 0, 160), text);
  dl->AddText(font, size, at, color, text);
}

}  // namespace cm::frontend
