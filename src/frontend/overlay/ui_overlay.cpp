#include "frontend/overlay/ui_overlay.h"

#include <imgui/imgui.h>

#include <algorithm>
#include <sstream>

#include "engine/files/json.h"
#include "engine/inspector/picking.h"
#include "frontend/overlay/ui_draw.h"
#include "frontend/overlay/ui_fonts.h"

namespace cm::frontend {
namespace {

UiMetrics metricsOf(const WindowGeometry& w) {
  return UiMetrics::of(static_cast<float>(w.width), static_cast<float>(w.height));
}

std::vector<UiRect> rectsOf(const std::vector<PlacedControl>& placed) {
  std::vector<UiRect> out;
  for (const PlacedControl& p : placed) out.push_back(p.rect);
  return out;
}

}  // namespace

std::vector<PlacedControl> UiOverlay::layOut(Engine& engine, const SceneUi& ui, const UiMetrics& m) const {
  // The camera's view name on its button is that of the camera drawn and picked through.
  const Camera* cam = activeCamera(engine.scene());
  return layOutControls(ui.controls, m, cam ? cam->viewName : std::string(), engine.screen().qualityLevel,
                        &engine.settings());
}

void UiOverlay::handleInput(Engine& engine, PointerInput& pointers, const WindowGeometry& window) {
  const UiMetrics m = metricsOf(window);
  const SceneUi ui = SceneUi::of(engine.scene());
  const std::vector<PlacedControl> placed = layOut(engine, ui, m);
  if (adverts_.handleInput(engine.localAdverts(), pointers.pointers(), m)) {
    pad_.releaseAll();
    return;
  }
  if (help_.handleInput(engine.input(), pointers.pointers(), placed, engine.settings())) return;
  pad_.handlePointers(pointers.pointers(), placed);
  pad_.handleKeys(engine.input(), placed, engine.time().unscaledDeltaTime);
}

UiRect UiOverlay::clearOfWindow(const UiRect& caption, const UiMetrics& m) const {
  const UiRect& window = captionsClearOf_;
  if (window.w <= 0 || !caption.overlaps(window)) return caption;
  // On a short screen the window may have had to dock over the caption's
  // end: the caption reads whole beside it, to its left, or else below it,
  // wherever no control stands.
  auto clear = [&](const UiRect& r) {
    if (r.x < m.margin || r.bottom() > m.height - m.margin) return false;
    for (const PlacedControl& p : frame_.controls)
      if (r.overlaps(p.rect)) return false;
    return true;
  };
  UiRect left = caption, below = caption;
  left.x = window.x - m.gap - caption.w;
  below.y = window.bottom() + m.gap;
  if (clear(left)) return left;
  if (clear(below)) return below;
  return caption;
}

void UiOverlay::drawLabels(const std::vector<Text*>& labels, const UiMetrics& m, float top, bool touchOnly) {
  ImDrawList* dl = live_.get();
  float stack = top;
  for (const Text* t : labels) {
    const std::string& text = touchOnly && !t->touchText.empty() ? t->touchText : t->text;
    const float wanted = t->fontSize * m.textScale;
    ImFont* font = wanted > 30 ? uiFonts().bold : uiFonts().text;
    // Never wider than the screen: a long caption on a phone gets smaller instead.
    const float size = fittedSize(font, wanted, text.c_str(), m.width - 2 * m.margin);
    const ImVec2 ts = textSize(font, size, text.c_str());
    UiRect r;
    if (t->anchor == UiAnchor::Auto) {
      // Captions without a place stack up in the middle of the top edge.
      r = clearOfWindow(UiRect{(m.width - ts.x) / 2, stack, ts.x, ts.y}, m);
      stack = r.bottom() + m.gap;
    } else {
      // Corner labels at the top sit in the strip above the controls there.
      r = anchoredRect(m, t->anchor, 0, 0, ts.x, ts.y);
      if (r.y <= m.topMargin) r.y = (m.topMargin - ts.y) / 2;
    }
    const Vec3 offset = t->node().localPosition();
    r.x += offset.x;
    r.y -= offset.y;
    centredText(dl, font, size, ImVec2(r.x + r.w / 2, r.y + r.h / 2), toImColor(t->color), text.c_str());
    frame_.labels.push_back({text, r, -1, size, r});
  }
}

void UiOverlay::draw(Engine& engine, const WindowGeometry& window) {
  if (!live_) live_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
  live_->_ResetForNewFrame();
  live_->PushTextureID(ImGui::GetIO().Fonts->TexID);
  live_->PushClipRectFullScreen();
  const UiMetrics m = metricsOf(window);
  const SceneUi ui = SceneUi::of(engine.scene());
  frame_ = OverlayFrame{};
  frame_.width = m.width;
  frame_.height = m.height;
  frame_.controls = layOut(engine, ui, m);
  std::vector<UiRect> taken = rectsOf(frame_.controls);
  for (const SceneCanvas& c : ui.canvases) {
    const UiRect panel = canvasRect(*c.canvas, m, taken);
    drawCanvas(c, panel, live_.get(), frame_.dials, frame_.labels);
    taken.push_back(panel);
    frame_.panels.push_back(panel);
  }
  drawControls(frame_.controls, pad_, m, live_.get());
  frame_.banner = adverts_.draw(engine.localAdverts(), m, taken);
  // Free captions start below the banner and the controls along the top edge.
  float top = std::max(m.topMargin + m.pitch(), frame_.banner.h > 0 ? frame_.banner.bottom() + m.gap : 0);
  for (const PlacedControl& p : frame_.controls)
    if (p.rect.y < m.height / 3) top = std::max(top, p.rect.bottom() + m.gap);
  drawLabels(ui.labels, m, top, engine.screen().touchOnly);
  help_.draw(frame_.controls, m);
  frame_.helpShown = help_.visible();
  frame_.advertShown = engine.localAdverts().fullScreen() != nullptr;
  if (frame_.advertShown) frame_.advertClose = AdvertOverlay::closeRect(m);
}

std::vector<UiRect> UiOverlay::occupied() const {
  std::vector<UiRect> out(frame_.panels);
  for (const PlacedControl& p : frame_.controls) out.push_back(p.rect);
  for (const DrawnDial& d : frame_.dials)
    out.push_back({d.centreX - d.radius, d.centreY - d.radius, 2 * d.radius, 2 * d.radius});
  for (const DrawnLabel& l : frame_.labels) out.push_back(l.rect);
  if (frame_.banner.h > 0) out.push_back(frame_.banner);
  return out;
}

bool UiOverlay::covers(float x, float y) const {
  if (frame_.advertShown || frame_.helpShown) return true;
  for (const PlacedControl& p : frame_.controls)
    if (p.rect.contains(x, y)) return true;
  for (const UiRect& r : frame_.panels)
    if (r.contains(x, y)) return true;
  return false;
}

float UiOverlay::topRightClearance(float left, float titleHeight) const {
  float y = 10;
  auto below = [&](const UiRect& r) {
    if (r.h > 0 && r.right() > left && r.y < frame_.height / 3) y = std::max(y, r.bottom() + 8);
  };
  for (const PlacedControl& p : frame_.controls) below(p.rect);
  below(frame_.banner);
  const float clearOfControls = y;
  for (const DrawnLabel& l : frame_.labels) below(l.rect);
  // A long caption on a short screen would push the window onto the controls
  // further down; covering the caption's end is the lesser harm.
  const UiRect title{left, y, frame_.width - left, titleHeight};
  for (const PlacedControl& p : frame_.controls)
    if (title.overlaps(p.rect)) return clearOfControls;
  return y;
}

std::string UiOverlay::layoutJson(const std::vector<ReportedRect>& others) const {
  std::ostringstream out;
  out << "[";
  const char* sep = "\n";
  // `on` (1 or 0) is the state of something that shows one; -1 writes none.
  auto quote = [](const std::string& text) {
    std::string quoted = writeJson(Value::string(text));
    while (!quoted.empty() && quoted.back() == '\n') quoted.pop_back();
    return quoted;
  };
  auto entry = [&](const std::string& label, const char* kind, const UiRect& r, int on = -1) {
    const std::string quoted = quote(label);
    out << sep << "  {\"label\": " << quoted << ", \"kind\": \"" << kind << "\", \"x\": " << r.x
        << ", \"y\": " << r.y << ", \"w\": " << r.w << ", \"h\": " << r.h;
    if (on >= 0) out << ", \"on\": " << (on ? "true" : "false");
    sep = "},\n";
  };
  for (const PlacedControl& p : frame_.controls) {
    entry(p.control.label, toString(p.control.kind), p.rect, p.lit);
    if (const Slider* s = p.control.slider()) out << ", \"value\": " << s->value;
    // What it reads now, where that is not its label (a state, a view).
    if (p.caption != p.control.label) out << ", \"caption\": " << quote(p.caption);
    out << ", \"textSize\": " << p.textSize << ", \"lines\": " << p.lines.size();
  }
  if (frame_.advertShown) entry("Close advert", "close", frame_.advertClose);
  if (frame_.banner.h > 0) entry("banner", "banner", frame_.banner);
  for (const UiRect& panel : frame_.panels) entry("instrument panel", "panel", panel);
  // The instruments too, for tests that read the picture: each dial with the
  // needle angle it drew and its readout, each label with its text.
  for (const DrawnDial& d : frame_.dials) {
    entry(d.caption, "dial", UiRect{d.centreX - d.radius, d.centreY - d.radius, 2 * d.radius, 2 * d.radius});
    out << ", \"angle\": " << d.angle << ", \"zeroAngle\": " << d.zeroAngle << ", \"reading\": " << d.reading;
  }
  // With the size of its text and, for a lamp, where its caption is.
  for (const DrawnLabel& l : frame_.labels) {
    entry(l.text, l.lampLit < 0 ? "label" : "lamp", l.rect, l.lampLit);
    const UiRect& t = l.textBox;
    out << ", \"textSize\": " << l.textSize << ", \"textX\": " << t.x << ", \"textY\": " << t.y
        << ", \"textW\": " << t.w << ", \"textH\": " << t.h;
  }
  for (const ReportedRect& r : others) {
    entry(r.label, r.kind.c_str(), r.rect, r.on);
    out << r.fields;
  }
  // The last object is still open.
  out << (std::string(sep) == "\n" ? "\n]\n" : "}\n]\n");
  return out.str();
}

}  // namespace cm::frontend
