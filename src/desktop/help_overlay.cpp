/*
 * Shows a panel listing the keyboard keys of the controls on screen. handleInput decides each
 * frame whether the panel is visible and whether it takes the input, and draw paints it from the
 * same list of placed controls. Both rely on `visible_`, and a stored setting makes the panel open
 * by itself only once.
 */
#include "desktop/help_overlay.h"

#include <algorithm>
#include <cctype>

#include "desktop/ui_draw.h"
#include "desktop/ui_fonts.h"

namespace cm::desktop {
namespace {

bool hasKeys(const std::vector<PlacedControl>& placed) {
  return std::any_of(placed.begin(), placed.end(),
                     [](const PlacedControl& p) { return !p.control.layout->keys.empty(); });
}

// Turns a key's name into its label: "escape" gives "Esc", "space" gives "Space" and "f1" gives
// "F1".
std::string keyText(std::string k) {
  if (k == "escape") return "Esc";
  if (!k.empty()) k[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
  return k;
}

}  // namespace

std::string keysText(const ControlLayout& l) {
  // Keys "w" and "up" become "W / Up"; a control without keys gives an empty string.
  std::string out;
  for (const std::string& k : keysOf(l)) out += (out.empty() ? "" : " / ") + keyText(k);
  return out;
}

bool HelpOverlay::handleInput(const Input& in, std::vector<Pointer>& pointers,
                              const std::vector<PlacedControl>& placed, StoredSettings& settings) {
  // With no keys to list, an open panel is closed and the input is left to the others.
  if (!hasKeys(placed)) {
    visible_ = false;
    return false;
  }
  if (openOnFirstStart_ && !settings.hasKey(kShownKey)) {
    // Stored at once rather than on closing, so quitting with the panel open does not bring it
    // back at the next start.
    settings.setInt(kShownKey, 1);
    settings.save();
    visible_ = true;
    return true;
  }
  const bool toggle = in.getKeyDown("f1") || in.getKeyDown("h");
  if (!visible_) {
    // Returns before the closing test below, which would otherwise see the same key press and hide
    // the panel again.
    visible_ = toggle;
    return toggle;
  }
  bool tapped = false;
  // The loop does not stop at the first press: each new one is claimed, so none of them also works
  // a control under the panel.
  for (Pointer& p : pointers)
    if (p.pressed) tapped = p.claimed = true;
  if (tapped || !in.keysDown.empty()) visible_ = false;
  // True even on the frame that closes the panel, so the caller can tell that the closing press
  // was used up.
  return true;
}

void HelpOverlay::draw(const std::vector<PlacedControl>& placed, const UiMetrics& m) const {
  if (!visible_) return;
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  ImFont* font = uiFonts().text;
  const float s = m.scale, row = 30 * s, size = 20 * s;
  std::vector<std::pair<std::string, std::string>> rows;
  for (const PlacedControl& p : placed)
    if (!p.control.layout->keys.empty()) rows.emplace_back(keysText(*p.control.layout), p.control.label);
  rows.emplace_back("F1 / H", "Show or hide this help");
  const float w = std::min(m.width - 2 * m.margin, 460 * s);
  // The extra 110 units hold the title and the closing hint: four rows at scale 1 give 4 * 30 +
  // 110 = 230.
  const float h = row * static_cast<float>(rows.size()) + 110 * s;
  // A panel taller than the screen starts at the margin instead of above the top edge.
  const ImVec2 a((m.width - w) / 2, std::max(m.margin, (m.height - h) / 2));
  dl->AddRectFilled(ImVec2(0, 0), ImVec2(m.width, m.height), IM_COL32(0, 0, 0, 110));
  dl->AddRectFilled(a, ImVec2(a.x + w, a.y + h), IM_COL32(18, 22, 28, 240), 14 * s);
  dl->AddRect(a, ImVec2(a.x + w, a.y + h), IM_COL32(150, 160, 175, 255), 14 * s, 0, 2 * s);
  centredText(dl, uiFonts().bold, 28 * s, ImVec2(a.x + w / 2, a.y + 32 * s), IM_COL32(255, 255, 255, 255),
              "Keys");
  float y = a.y + 62 * s;
  for (const auto& [keys, what] : rows) {
    dl->AddText(font, size, ImVec2(a.x + 24 * s, y), IM_COL32(255, 214, 120, 255), keys.c_str());
    dl->AddText(font, size, ImVec2(a.x + w * 0.45f, y), IM_COL32(235, 238, 244, 255), what.c_str());
    y += row;
  }
  centredText(dl, font, 16 * s, ImVec2(a.x + w / 2, a.y + h - 24 * s), IM_COL32(160, 168, 180, 255),
              "Tap or press any key to close");
}

}  // namespace cm::desktop
