/*
 * Measures, shrinks and draws text straight onto an ImGui draw list, at sizes passed in rather
 * than the current font size. Fitting and drawing are separate steps: fitCaption() settles the
 * size and line breaks, and drawCaption() places those lines through centredText().
 */
#include "frontend/overlay/ui_draw.h"

#include <algorithm>
#include <cmath>

namespace cm::frontend {

ImU32 toImColor(const Color& c, float alphaScale) {
  // GetColorU32 also multiplies in ImGui's style alpha, on top of alphaScale.
  return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, c.a * alphaScale));
}

ImVec2 textSize(ImFont* font, float size, const char* text) {
  return font->CalcTextSizeA(size, FLT_MAX, 0, text);
}

float fittedSize(ImFont* font, float size, const char* text, float maxWidth) {
  const float w = textSize(font, size, text).x;
  // Width grows in proportion to size: text 200 wide at size 20 fits 150 at size 15.
  return w > maxWidth && w > 0 ? size * maxWidth / w : size;
}

void centredText(ImDrawList* dl, ImFont* font, float size, ImVec2 centre, ImU32 color, const char* text,
                 bool shadow) {
  const ImVec2 s = textSize(font, size, text);
  const ImVec2 at(centre.x - s.x / 2, centre.y - s.y / 2);
  if (shadow) dl->AddText(font, size, ImVec2(at.x + 1, at.y + 1), IM_COL32(0, 0, 0, 160), text);
  dl->AddText(font, size, at, color, text);
}

FittedCaption fitCaption(ImFont* font, const std::string& text, float wanted, float maxWidth,
                         float maxHeight) {
  FittedCaption one{std::min(fittedSize(font, wanted, text.c_str(), maxWidth), maxHeight), {text}};
  if (one.size >= kSmallestText) return one;
  // The break nearest the middle keeps the longer line shortest.
  size_t best = std::string::npos;
  const float middle = static_cast<float>(text.size()) / 2;
  for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1))
    if (best == std::string::npos ||
        std::abs(static_cast<float>(at) - middle) < std::abs(static_cast<float>(best) - middle))
      best = at;
  if (best == std::string::npos) return one;
  // The space at the break is dropped. Text 160 wide at size 16 would shrink to 10 in a width of
  // 100; as two lines of about 80 it keeps 16, given a maxHeight of at least 32.
  FittedCaption two{std::min(wanted, maxHeight / 2), {text.substr(0, best), text.substr(best + 1)}};
  for (const std::string& line : two.lines)
    two.size = std::min(two.size, fittedSize(font, wanted, line.c_str(), maxWidth));
  return two.size > one.size ? two : one;
}

void drawCaption(ImDrawList* dl, ImFont* font, const FittedCaption& caption, ImVec2 centre, ImU32 color) {
  const float lineHeight = caption.size;
  // Centres the block, not its first line: two lines of 16 sit 8 above and 8 below the centre.
  float y = centre.y - lineHeight * static_cast<float>(caption.lines.size() - 1) / 2;
  for (const std::string& line : caption.lines) {
    centredText(dl, font, caption.size, ImVec2(centre.x, y), color, line.c_str());
    y += lineHeight;
  }
}

}  // namespace cm::frontend
