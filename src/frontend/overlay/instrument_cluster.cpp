#include "frontend/overlay/instrument_cluster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frontend/overlay/ui_draw.h"
#include "frontend/overlay/ui_fonts.h"

namespace cm::frontend {
namespace {

constexpr float kUprightScale = 0.8f;
// Captions and units never shrink below this many pixels, however small the dial.
constexpr float kSmallestCaption = 10;

// A direction on the screen (y down) for an angle clockwise from twelve o'clock.
ImVec2 dirOf(float degrees) {
  const float r = degrees * kDeg2Rad;
  return ImVec2(std::sin(r), -std::cos(r));
}

ImVec2 along(ImVec2 c, ImVec2 d, float len) {
  return ImVec2(c.x + d.x * len, c.y + d.y * len);
}

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", std::round(v * 10) / 10);
  return buf;
}

void drawDial(ImDrawList* dl, ImDrawList* live, const Dial& d, ImVec2 c, float s, DrawnDial& out) {
  const float r = d.radius * s;
  const float caption = std::max(14 * s, kSmallestCaption);
  ImFont* font = uiFonts().text;
  ImFont* bold = uiFonts().bold;
  dl->AddCircleFilled(c, r, IM_COL32(16, 18, 22, 245), 64);
  dl->AddCircle(c, r, IM_COL32(190, 196, 205, 255), 64, 3 * s);

  const float full = d.sweep * d.valuePerDegree;
  const int steps = d.minorTicks + 1;
  if (d.majorStep > 0 && d.valuePerDegree > 0) {
    const float minor = d.majorStep / static_cast<float>(steps);
    const int count = static_cast<int>(std::floor(full / minor + 1e-3f));
    for (int i = 0; i <= count; ++i) {
      const float value = minor * static_cast<float>(i);
      const ImVec2 dir = dirOf(d.zeroAngle + value / d.valuePerDegree);
      const bool major = i % steps == 0;
      dl->AddLine(along(c, dir, r * (major ? 0.78f : 0.86f)), along(c, dir, r * 0.95f),
                  IM_COL32(225, 230, 236, 255), (major ? 3.0f : 1.5f) * s);
      if (major)
        centredText(dl, font, 17 * s, along(c, dir, r * 0.63f), IM_COL32(225, 230, 236, 255),
                    number(value / d.numberDivisor).c_str(), false);
    }
  }
  if (!d.caption.empty())
    centredText(dl, font, caption, ImVec2(c.x, c.y - r * 0.3f), IM_COL32(160, 168, 180, 255),
                d.caption.c_str(), false);

  out.angle = d.needle ? needleAngle(*d.needle) : 0;
  out.reading = out.angle * d.valuePerDegree;
  // The figure in the dial's open lower part, the unit under it.
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.0f", out.reading);
  centredText(live, bold, 30 * s, ImVec2(c.x, c.y + r * 0.55f), IM_COL32(255, 255, 255, 255), figure, false);
  if (!d.unit.empty())
    centredText(dl, font, caption, ImVec2(c.x, c.y + r * 0.83f), IM_COL32(160, 168, 180, 255), d.unit.c_str(),
                false);

  const ImVec2 dir = dirOf(d.zeroAngle + out.angle);
  const ImU32 needle = toImColor(d.needleColor);
  live->AddLine(along(c, dir, -r * 0.12f), along(c, dir, r * 0.86f), needle, 5 * s);
  live->AddCircleFilled(c, 8 * s, IM_COL32(60, 64, 72, 255), 24);

  out.caption = d.caption;
  out.centreX = c.x;
  out.centreY = c.y;
  out.radius = r;
  out.zeroAngle = d.zeroAngle;
}

// A lamp and its caption under it, which says what the lamp means lit or
// dark: never smaller than kSmallestText, its unlit grey above 4.5:1 against
// the panel over a bright floor.
DrawnLabel drawLamp(ImDrawList* dl, const Lamp& l, bool lit, ImVec2 c, float s) {
  const float r = l.radius * s;
  if (lit) dl->AddCircleFilled(c, r * 1.6f, toImColor(l.color, 0.25f), 32);
  dl->AddCircleFilled(c, r, lit ? toImColor(l.color) : IM_COL32(45, 40, 36, 255), 32);
  dl->AddCircle(c, r, IM_COL32(120, 120, 120, 255), 32, 1.5f * s);
  DrawnLabel out{l.caption, UiRect{c.x - r, c.y - r, 2 * r, 2 * r}, lit ? 1 : 0};
  if (l.caption.empty()) return out;
  out.textSize = std::max(12 * s, kSmallestText);
  const ImVec2 ts = textSize(uiFonts().text, out.textSize, l.caption.c_str());
  // Just under the circle's glow, on the panel's own dark.
  const ImVec2 centre(c.x, c.y + r * 1.6f + s + ts.y / 2);
  out.textBox = UiRect{centre.x - ts.x / 2, centre.y - ts.y / 2, ts.x, ts.y};
  centredText(dl, uiFonts().text, out.textSize, centre,
              lit ? toImColor(l.color) : IM_COL32(170, 170, 170, 255), l.caption.c_str(), false);
  return out;
}

}  // namespace

float needleAngle(const SceneObject& needle) {
  float a = std::fmod(360.0f - needle.node().eulerAngles().z, 360.0f);
  if (a > 300) a -= 360;  // just below zero
  return a;
}

UiRect canvasRect(const ScreenCanvas& canvas, const UiMetrics& m, const std::vector<UiRect>& controls) {
  // Scaled with the screen, but never wider than the window. A tall phone
  // held upright (2:1 and taller) scales everything by its narrow width, yet
  // has room to spare between the car and the controls: there the panel grows
  // towards the width, up to kUprightScale, so that its figures stay readable.
  // A 16:9 phone has no such room (the panel would cover the car).
  const float fit = (m.width - 2 * m.margin) / std::max(1.0f, canvas.width);
  const float tall = clamp((m.height / m.width - 1.8f) / 0.3f, 0.0f, 1.0f);
  const float upright = std::max(m.scale, std::min(kUprightScale, fit));
  const float s = std::min(fit, m.scale + (upright - m.scale) * tall);
  const UiRect r = anchoredRect(m, canvas.anchor, 0, 0, canvas.width * s, canvas.height * s);
  return clearOf(r, controls, m);
}

void drawCanvas(const SceneCanvas& sc, const UiRect& panel, ImDrawList* live, std::vector<DrawnDial>& dials,
                std::vector<DrawnLabel>& labels) {
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  const ScreenCanvas& canvas = *sc.canvas;
  const float s = panel.w / std::max(1.0f, canvas.width);
  dl->AddRectFilled(ImVec2(panel.x, panel.y), ImVec2(panel.right(), panel.bottom()),
                    toImColor(canvas.background), 16 * s);
  const ImVec2 centre(panel.x + panel.w / 2, panel.y + panel.h / 2);
  for (const CanvasItem& item : sc.items) {
    const ImVec2 at(centre.x + item.position.x * s, centre.y - item.position.y * s);
    if (item.dial) drawDial(dl, live, *item.dial, at, s, dials.emplace_back());
    if (item.lamp) labels.push_back(drawLamp(dl, *item.lamp, item.lit, at, s));
    if (item.text) {
      const Text& t = *item.text;
      const float size = t.fontSize * s;
      ImFont* font = size > 30 ? uiFonts().bold : uiFonts().text;
      centredText(live, font, size, at, toImColor(t.color), t.text.c_str());
      const ImVec2 ts = textSize(font, size, t.text.c_str());
      const UiRect box{at.x - ts.x / 2, at.y - ts.y / 2, ts.x, ts.y};
      labels.push_back({t.text, box, -1, size, box});
    }
  }
}

}  // namespace cm::frontend
