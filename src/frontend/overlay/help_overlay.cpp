/*
 * Decides each frame whether the key help is open and whether it uses up the input, then draws it
 * from the same placed controls. The key names come from keysOf, which PadGrips also matches
 * against, so the panel lists the keys the pads obey.
 */
#include "frontend/overlay/help_overlay.h"

#include <algorithm>
#include <cctype>

#include "frontend/overlay/ui_draw.h"
#include "frontend/overlay/ui_fonts.h"

namespace cm::frontend {
namespace {

bool hasKeys(const std::vector<PlacedControl>& placed) {
  return std::any_of(placed.begin(), placed.end(),
                     [](const PlacedControl& p) { return !p.control.layout->keys.empty(); });
}

std::string keyText(std::string k) {
  if (k == "escape") return "Esc";
  // std::toupper is undefined for negative values, which a plain char can hold, hence the cast.
  if (!k.empty()) k[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
  return k;
}

}  // namespace

std::string keysText(const ControlLayout& l) {
  std::string out;
  for (const std::string& k : keysOf(l)) out += (out.empty() ? "" : " / ") + keyText(k);
  return out;
}

bool HelpOverlay::handleInput(const Input& in, std::vector<Pointer>& pointers,
                              const std::vector<PlacedControl>& placed, StoredSettings& settings) {
  // Comes before the first-start test, so a scene without keys does not use up the one automatic
  // opening.
  if (!hasKeys(placed)) {
    visible_ = false;
    return false;
  }
  // Only the key's presence counts, not its value. It is saved on opening, so quitting with the
  // help still open does not bring it back at the next start.
  if (openOnFirstStart_ && !settings.hasKey(kShownKey)) {
    settings.setInt(kShownKey, 1);
    settings.save();
    visible_ = true;
    return true;
  }
  const bool toggle = in.getKeyDown("f1") || in.getKeyDown("h");
  if (!visible_) {
    visible_ = toggle;
    return toggle;
  }
  bool tapped = false;
  // Claims every new press, not just the first, because PadGrips skips claimed pointers and would
  // otherwise press a pad under the panel. F1 and H need no case of their own here: they close the
  // help like any other key.
  for (Pointer& p : pointers)
    if (p.pressed) tapped = p.claimed = true;
  if (tapped || !in.keysDown.empty()) visible_ = false;
  return true;
}

void HelpOverlay::draw(const std::vector<PlacedControl>& placed, const UiMetrics& m) const {
  if (!visible_) return;
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  ImFont* font = uiFonts().text;
  std::vector<std::pair<std::string, std::string>> rows;
  for (const PlacedControl& p : placed)
    if (!p.control.layout->keys.empty()) rows.emplace_back(keysText(*p.control.layout), p.control.label);
  rows.emplace_back("F1 / H", "Show or hide this help");
  // As large as the controls' text: a phone's cells stop shrinking at a
  // finger's size, and at the screen's own scale this text would be too
  // small to read there. A row too wide for a narrow screen shrinks to fit.
  const float t = m.textScale;
  const float w = std::min(m.width - 2 * m.margin, 460 * t);
  float size = 20 * t;
  // Each row starts from the size the last one left, so the tightest row sets one size for all.
  // The keys start at 24 t and may be 0.45 w - 32 t wide, which leaves 8 t before the second
  // column.
  for (const auto& [keys, what] : rows) {
    size = fittedSize(font, size, keys.c_str(), w * 0.45f - 32 * t);
    size = fittedSize(font, size, what.c_str(), w * 0.55f - 16 * t);
  }
  const float row = 1.5f * size;
  // The 110 t are 62 t for the title above the rows and 48 t for the closing line below. At t = 1
  // and size 20, five rows make 5 × 30 + 110 = 260.
  const float h = row * static_cast<float>(rows.size()) + 110 * t;
  const ImVec2 a((m.width - w) / 2, std::max(m.margin, (m.height - h) / 2));
  dl->AddRectFilled(ImVec2(0, 0), ImVec2(m.width, m.height), IM_COL32(0, 0, 0, 110));
  dl->AddRectFilled(a, ImVec2(a.x + w, a.y + h), IM_COL32(18, 22, 28, 240), 14 * t);
  dl->AddRect(a, ImVec2(a.x + w, a.y + h), IM_COL32(150, 160, 175, 255), 14 * t, 0, 2 * t);
  centredText(dl, uiFonts().bold, 28 * t, ImVec2(a.x + w / 2, a.y + 32 * t), IM_COL32(255, 255, 255, 255),
              "Keys");
  float y = a.y + 62 * t;
  for (const auto& [keys, what] : rows) {
    dl->AddText(font, size, ImVec2(a.x + 24 * t, y), IM_COL32(255, 214, 120, 255), keys.c_str());
    dl->AddText(font, size, ImVec2(a.x + w * 0.45f, y), IM_COL32(235, 238, 244, 255), what.c_str());
    y += row;
  }
  const char* close = "Tap or press any key to close";
  centredText(dl, font, fittedSize(font, 16 * t, close, w - 32 * t), ImVec2(a.x + w / 2, a.y + h - 24 * t),
              IM_COL32(160, 168, 180, 255), close);
}

}  // namespace cm::frontend
