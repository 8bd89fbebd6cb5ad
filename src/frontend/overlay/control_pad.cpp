#include "frontend/overlay/control_pad.h"

#include <algorithm>
#include <sstream>

#include "frontend/overlay/ui_draw.h"
#include "frontend/overlay/ui_fonts.h"

namespace cm::frontend {
namespace {

// A slider drawn taller than wide is a pedal: its bar runs bottom to top.
float sliderValueAt(const Slider& s, const UiRect& r, float px, float py) {
  const float t = r.h > r.w ? (r.bottom() - py) / r.h : (px - r.x) / r.w;
  return s.minValue + (s.maxValue - s.minValue) * clamp(t, 0.0f, 1.0f);
}

float sliderFraction(const Slider& s) {
  return s.maxValue > s.minValue ? clamp((s.value - s.minValue) / (s.maxValue - s.minValue), 0.0f, 1.0f)
                                 : 0.0f;
}

const PlacedControl* controlAt(const std::vector<PlacedControl>& placed, float x, float y) {
  for (const PlacedControl& p : placed)
    if (p.rect.contains(x, y)) return &p;
  return nullptr;
}

bool anyKey(const std::set<std::string>& keys, const ControlLayout& l) {
  for (const std::string& k : keysOf(l))
    if (keys.count(k)) return true;
  return false;
}

}  // namespace

std::vector<std::string> keysOf(const ControlLayout& l) {
  std::vector<std::string> keys;
  std::stringstream in(l.keys);
  for (std::string k; std::getline(in, k, ',');) {
    k.erase(0, k.find_first_not_of(' '));
    k.erase(k.find_last_not_of(' ') + 1);
    if (!k.empty()) keys.push_back(k);
  }
  return keys;
}

std::vector<PlacedControl> layOutControls(const std::vector<SceneControl>& controls, const UiMetrics& m,
                                          const std::string& viewName, int qualityLevel) {
  std::vector<PlacedControl> placed;
  std::vector<size_t> flowing, anchored;
  std::vector<FlowItem> flow;
  std::vector<const ControlLayout*> layouts;
  for (const SceneControl& c : controls) {
    PlacedControl p{c, c.label, {}};
    if (c.showsView && !viewName.empty()) p.caption += ": " + viewName;
    if (const Button* b = c.button(); b && b->litAtQuality >= 0) p.lit = b->litAtQuality == qualityLevel;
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
  return placed;
}

bool ControlPad::held(const Component* c) const {
  return std::any_of(grips_.begin(), grips_.end(), [&](const Grip& g) { return g.control.tryGet() == c; });
}

void ControlPad::grab(const SceneControl& c, long long holder) {
  const bool first = !held(c.component);
  grips_.push_back(Grip{Ref<Component>(c.component), holder});
  if (!first) return;
  if (HoldControl* h = c.hold()) h->press();
  if (KeyControl* k = c.key()) k->press();
}

void ControlPad::letGo(size_t i) {
  Component* c = grips_[i].control.tryGet();
  grips_.erase(grips_.begin() + static_cast<long>(i));
  if (!c || held(c)) return;
  if (auto* h = dynamic_cast<HoldControl*>(c); h && h->held) h->release();
  if (auto* k = dynamic_cast<KeyControl*>(c); k && k->held) k->release();
}

void ControlPad::dropVanished(const std::vector<PlacedControl>& placed) {
  // A control that left the screen (hidden, or gone with its scene) is let go;
  // a destroyed one is just forgotten.
  for (size_t i = grips_.size(); i-- > 0;) {
    Component* c = grips_[i].control.tryGet();
    const bool shown = std::any_of(placed.begin(), placed.end(),
                                   [&](const PlacedControl& p) { return p.control.component == c; });
    if (!shown) letGo(i);
  }
  std::erase_if(rests_, [](const Rest& r) { return !r.slider.valid(); });
}

void ControlPad::handlePointers(std::vector<Pointer>& pointers, const std::vector<PlacedControl>& placed) {
  dropVanished(placed);
  for (Pointer& p : pointers) {
    if (p.pressed && !p.claimed)
      if (const PlacedControl* c = controlAt(placed, p.x, p.y)) {
        p.claimed = true;
        if (Button* b = c->control.button())
          b->press();
        else
          grab(c->control, p.id);
      }
    for (size_t i = grips_.size(); i-- > 0;) {
      if (grips_[i].holder != p.id) continue;
      Component* held = grips_[i].control.tryGet();
      const auto it = std::find_if(placed.begin(), placed.end(),
                                   [&](const PlacedControl& pc) { return pc.control.component == held; });
      if (it == placed.end()) continue;
      if (Slider* s = it->control.slider()) {
        if (p.down || p.pressed) s->setValue(sliderValueAt(*s, it->rect, p.x, p.y));
      } else if (!it->rect.contains(p.x, p.y)) {
        letGo(i);  // the finger slid off
        continue;
      }
      if (!p.down) letGo(i);
    }
  }
}

void ControlPad::handleKeys(const Input& in, const std::vector<PlacedControl>& placed, float realSeconds) {
  for (const PlacedControl& pc : placed) {
    const SceneControl& c = pc.control;
    if (c.layout->keys.empty()) continue;
    if (Button* b = c.button()) {
      if (anyKey(in.keysDown, *c.layout)) b->press();
      continue;
    }
    const bool keyDown = anyKey(in.keysHeld, *c.layout);
    auto grip = std::find_if(grips_.begin(), grips_.end(), [&](const Grip& g) {
      return g.holder == kKeyHolder && g.control.tryGet() == c.component;
    });
    const bool wasDown = grip != grips_.end();
    if (keyDown && !wasDown) grab(c, kKeyHolder);
    if (!keyDown && wasDown) letGo(static_cast<size_t>(grip - grips_.begin()));
    Slider* s = c.slider();
    if (!s) continue;
    // A pedal: a full push takes a second; letting go returns it to where it rested.
    auto rest =
        std::find_if(rests_.begin(), rests_.end(), [&](const Rest& r) { return r.slider.tryGet() == s; });
    if (keyDown) {
      if (rest == rests_.end()) rests_.push_back(Rest{Ref<Component>(s), s->value});
      s->setValue(s->value + (s->maxValue - s->minValue) * realSeconds);
    } else if (rest != rests_.end()) {
      s->setValue(rest->value);
      rests_.erase(rest);
    }
  }
}

void ControlPad::releaseAll() {
  while (!grips_.empty()) letGo(grips_.size() - 1);
}

void ControlPad::draw(const std::vector<PlacedControl>& placed, const UiMetrics& m, ImDrawList* live) const {
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  ImFont* font = uiFonts().text;
  const float rounding = 10 * m.scale;
  for (const PlacedControl& pc : placed) {
    const UiRect& r = pc.rect;
    const ImVec2 a(r.x, r.y), b(r.right(), r.bottom());
    const bool down = held(pc.control.component), lit = pc.lit == 1;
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
      const ImVec2 from = r.h > r.w ? ImVec2(lo.x, hi.y - (hi.y - lo.y) * f) : lo;
      const ImVec2 to = r.h > r.w ? hi : ImVec2(lo.x + (hi.x - lo.x) * f, hi.y);
      live->AddRectFilled(from, to, IM_COL32(60, 200, 110, 220), rounding * 0.6f);
      if (r.h > r.w) textY = r.y + 22 * m.textScale;
    }
    const float size =
        fittedSize(font, UiFonts::kTextSize * m.textScale, pc.caption.c_str(), r.w - 8 * m.scale);
    centredText(captionList, font, size, ImVec2(r.x + r.w / 2, textY), IM_COL32(240, 244, 250, 255),
                pc.caption.c_str());
  }
}

}  // namespace cm::frontend
