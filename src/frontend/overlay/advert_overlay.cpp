/*
 * Paints plain panels for the adverts the local services report and closes a full-screen one on a
 * press. handleInput claims pointers, so it has to run before they are published to the scene;
 * draw paints and hands back the banner's rect. Both take the close control's place from
 * closeRect, so what is drawn and what reacts to a press coincide.
 */
#include "frontend/overlay/advert_overlay.h"

#include <imgui/imgui.h>

#include <algorithm>
#include <string>

#include "frontend/overlay/ui_draw.h"
#include "frontend/overlay/ui_fonts.h"

namespace cm::frontend {

UiRect AdvertOverlay::closeRect(const UiMetrics& m) {
  return anchoredRect(m, UiAnchor::TopRight, 0, 0, m.cell, m.cell);
}

UiRect AdvertOverlay::bannerRect(const UiMetrics& m, const std::vector<UiRect>& taken) {
  // The usual phone banner, 320 × 50 logical pixels, at the top edge; larger
  // on a larger screen, never smaller on a phone.
  const float s = std::max(1.0f, m.scale);
  // With a margin of 8, a window 300 wide at scale 1 gives min(320, 284) = 284, so the strip keeps
  // both margins.
  const float w = std::min(320 * s, m.width - 2 * m.margin);
  const UiRect centred = clearOf(anchoredRect(m, UiAnchor::Top, 0, 0, w, 50 * s), taken, m);
  // A y still within the top margin means that clearOf did not have to push the strip down.
  if (centred.y <= m.topMargin) return centred;
  // No room between the top corners' controls: under those on the left,
  // leaving the right side to the windows docked below the top right ones.
  return clearOf(anchoredRect(m, UiAnchor::TopLeft, 0, 0, w, 50 * s), taken, m);
}

bool AdvertOverlay::handleInput(LocalAdvertServices& ads, std::vector<Pointer>& pointers,
                                const UiMetrics& m) {
  if (!ads.fullScreen()) return false;
  const UiRect close = closeRect(m);
  bool closed = false;
  for (Pointer& p : pointers) {
    // A mouse that only hovers stays unclaimed.
    if (!p.down && !p.pressed && !p.released) continue;
    p.claimed = true;
    if (p.pressed && close.contains(p.x, p.y)) closed = true;
  }
  // Closing waits until the loop is over, so the remaining pointers are claimed too and two
  // fingers on the control close the advert once.
  if (closed) ads.closeFullScreen();
  // Still true in the frame that closes the advert, so the closing press does not count for what
  // lies under it.
  return true;
}

UiRect AdvertOverlay::draw(LocalAdvertServices& ads, const UiMetrics& m,
                           const std::vector<UiRect>& taken) const {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  ImFont* font = uiFonts().text;
  UiRect banner;
  if (ads.banner().onScreen()) {
    banner = bannerRect(m, taken);
    dl->AddRectFilled(ImVec2(banner.x, banner.y), ImVec2(banner.right(), banner.bottom()),
                      IM_COL32(235, 235, 225, 235), 4 * m.scale);
    centredText(dl, font, 16 * std::max(1.0f, m.scale),
                ImVec2(banner.x + banner.w / 2, banner.y + banner.h / 2), IM_COL32(40, 40, 40, 255),
                ads.servesTestAdverts() ? "advert banner (test)" : "advert banner", false);
  }
  // Painted after the banner, so it covers the banner as well.
  if (const ShownAdvert* shown = ads.fullScreen()) {
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(m.width, m.height), IM_COL32(24, 28, 40, 250));
    const std::string what =
        shown->service + " advert: " + shown->placement + (shown->testMode ? " (test)" : "");
    centredText(dl, uiFonts().bold, 34 * m.scale, ImVec2(m.width / 2, m.height / 2),
                IM_COL32(255, 255, 255, 255), what.c_str());
    const UiRect c = closeRect(m);
    const ImVec2 mid(c.x + c.w / 2, c.y + c.h / 2);
    // For a control 50 wide this is 11, so each stroke ends about 15.6 from the centre, inside the
    // circle's radius of 25.
    const float arm = c.w * 0.22f;
    dl->AddCircleFilled(mid, c.w / 2, IM_COL32(230, 232, 236, 255), 32);
    dl->AddLine(ImVec2(mid.x - arm, mid.y - arm), ImVec2(mid.x + arm, mid.y + arm), IM_COL32(20, 20, 24, 255),
                4 * m.scale);
    dl->AddLine(ImVec2(mid.x - arm, mid.y + arm), ImVec2(mid.x + arm, mid.y - arm), IM_COL32(20, 20, 24, 255),
                4 * m.scale);
    centredText(dl, font, 14 * m.scale, ImVec2(mid.x, c.bottom() + 12 * m.scale),
                IM_COL32(230, 232, 236, 255), "Close", false);
  }
  return banner;
}

}  // namespace cm::frontend
