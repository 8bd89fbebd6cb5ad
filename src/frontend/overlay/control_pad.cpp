/*
 * Turns the scene's controls into placed pads and paints them. Placing runs in stages because each
 * needs the last: captions and lit states are settled first, a flowing pad's width comes from its
 * finished caption, and the text size comes from the finished rectangle. Drawing reuses those
 * results and adds what changes from frame to frame: which pads the grips hold, and each slider's
 * present value.
 */
#include "frontend/overlay/control_pad.h"

#include <algorithm>

#include "frontend/overlay/ui_draw.h"
#include "frontend/overlay/ui_fonts.h"

namespace cm::frontend {
namespace {

// An empty or reversed range gives 0, an empty bar, instead of a division by zero. A value of 50
// in a range of 0 to 200 gives 0.25.
float sliderFraction(const Slider& s) {
  return s.maxValue > s.minValue ? clamp((s.value - s.minValue) / (s.maxValue - s.minValue), 0.0f, 1.0f)
                                 : 0.0f;
}

}  // namespace

std::vector<PlacedControl> layOutControls(const std::vector<SceneControl>& controls, const UiMetrics& m,
                                          const std::string& viewName, int qualityLevel,
                                          const StoredSettings* settings) {
  std::vector<PlacedControl> placed;
  // Both hold indexes into `placed`, in step with `flow` and `layouts`, so each group's rectangles
  // can be written back while `placed` keeps the order of `controls`. Pointers would dangle as
  // `placed` grows.
  std::vector<size_t> flowing, anchored;
  std::vector<FlowItem> flow;
  std::vector<const ControlLayout*> layouts;
  for (const SceneControl& c : controls) {
    PlacedControl p{c, c.label, {}};
    if (c.showsView && !viewName.empty()) p.caption += ": " + viewName;
    if (const Button* b = c.button(); b && b->litAtQuality >= 0) p.lit = b->litAtQuality == qualityLevel;
    // Runs after the quality test and so overrides it for a button that has both. A setting never
    // stored leaves the pad unlit, even where litSettingValue is 0 and would equal the fallback.
    if (const Button* b = c.button(); b && settings && !b->litAtSetting.empty())
      p.lit = settings->hasKey(b->litAtSetting) && settings->getInt(b->litAtSetting, 0) == b->litSettingValue;
    if (const HoldControl* h = c.hold(); h && h->showsEngineState) {
      const std::optional<DriveState> state = engineStateOf(h->onChange.target.tryGet());
      const bool running = state && state->engineRunning;
      // Replaces the whole caption, while a control with no known engine state keeps its label.
      // Cranking changes the words but does not light the pad.
      if (running)
        p.caption = "Stop engine";
      else if (state && state->cranking)
        p.caption = "Cranking…";
      p.lit = running;
    }
    if (c.layout->anchor == UiAnchor::Auto) {
      const float text = textSize(uiFonts().text, UiFonts::kTextSize * m.textScale, p.caption.c_str()).x;
      // Wide enough for the caption, at least one cell; its `row` names its group.
      flow.push_back({std::max(m.cell, text + 2 * m.gap), c.layout->row});
      flowing.push_back(placed.size());
    } else {
      layouts.push_back(c.layout);
      anchored.push_back(placed.size());
    }
    placed.push_back(std::move(p));
  }
  const std::vector<UiRect> rects = flowRow(m, flow, m.cell);
  for (size_t i = 0; i < flowing.size(); ++i) placed[flowing[i]].rect = rects[i];
  const std::vector<UiRect> cells = anchoredRects(m, layouts);
  for (size_t i = 0; i < anchored.size(); ++i) placed[anchored[i]].rect = cells[i];
  for (PlacedControl& p : placed) {
    // A slider's caption heads its bar on one line; a pad's fills it, on two
    // lines where one would be too small to read ("Stop engine" on a phone).
    const float inset = 8 * m.scale, wanted = UiFonts::kTextSize * m.textScale;
    const float height = p.control.slider() ? wanted : p.rect.h - inset;
    FittedCaption fit = fitCaption(uiFonts().text, p.caption, wanted, p.rect.w - inset, height);
    p.textSize = fit.size;
    p.lines = std::move(fit.lines);
  }
  return placed;
}

void drawControls(const std::vector<PlacedControl>& placed, const PadGrips& grips, const UiMetrics& m,
                  ImDrawList* live) {
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  ImFont* font = uiFonts().text;
  const float rounding = 10 * m.scale;
  for (const PlacedControl& pc : placed) {
    const UiRect& r = pc.rect;
    const ImVec2 a(r.x, r.y), b(r.right(), r.bottom());
    // Held wins over lit for the fill; a pad that is both still shows the thicker lit outline.
    const bool down = grips.held(pc.control.component), lit = pc.lit == 1;
    dl->AddRectFilled(a, b,
                      down  ? IM_COL32(70, 110, 160, 225)
                      : lit ? IM_COL32(38, 64, 100, 215)
                            : IM_COL32(22, 26, 32, 190),
                      rounding);
    dl->AddRect(a, b, down || lit ? IM_COL32(170, 210, 255, 255) : IM_COL32(150, 160, 175, 200), rounding, 0,
                (lit ? 3 : 2) * m.scale);
    float textY = r.y + r.h / 2;
    ImDrawList* captionList = dl;
    if (const Slider* s = pc.control.slider()) {
      captionList = live;  // over the bar
      // The travel as a bar filling from the bottom (or the left).
      const float f = sliderFraction(*s), inset = 6 * m.scale;
      const ImVec2 lo(r.x + inset, r.y + inset), hi(r.right() - inset, r.bottom() - inset);
      // Screen y grows downwards, so an upright bar keeps its bottom corner and moves its top:
      // between y 100 and 300, a fraction of 0.25 starts it at 250. PadGrips picks a slider's
      // direction by the same h > w test; the two must agree or the bar would not follow the
      // finger.
      const ImVec2 from = r.h > r.w ? ImVec2(lo.x, hi.y - (hi.y - lo.y) * f) : lo;
      const ImVec2 to = r.h > r.w ? hi : ImVec2(lo.x + (hi.x - lo.x) * f, hi.y);
      live->AddRectFilled(from, to, IM_COL32(60, 200, 110, 220), rounding * 0.6f);
      if (r.h > r.w) textY = r.y + 22 * m.textScale;
    }
    drawCaption(captionList, font, {pc.textSize, pc.lines}, ImVec2(r.x + r.w / 2, textY),
                IM_COL32(240, 244, 250, 255));
  }
}

}  // namespace cm::frontend
