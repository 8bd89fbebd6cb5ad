/*
 * Turns fingers and keys into presses, releases and slider values. Each grip pairs a control with
 * its holder, a pointer's id or kKeyHolder; the first grip on a control presses it and the loss of
 * the last releases it, so a finger and a key can share one pad. A slider's value at its first
 * grip is kept in rests_ and restored at the end. Buttons act at once and get no grip.
 */
#include "frontend/overlay/pad_grips.h"

#include <algorithm>
#include <sstream>

namespace cm::frontend {
namespace {

// A slider placed taller than wide is worked bottom to top, else left to right.
bool upright(const UiRect& r) {
  return r.h > r.w;
}

float sliderValueAt(const Slider& s, const UiRect& r, float px, float py) {
  // On an upright slider from y 100 to 300, a finger at 150 gives 0.75; with a range of 0 to 10
  // that is 7.5.
  const float t = upright(r) ? (r.bottom() - py) / r.h : (px - r.x) / r.w;
  return s.minValue + (s.maxValue - s.minValue) * clamp(t, 0.0f, 1.0f);
}

// A finger leaves a slider by its sides; along its travel it only reaches an end.
bool offSlider(const UiRect& r, float px, float py) {
  return upright(r) ? px < r.x || px >= r.right() : py < r.y || py >= r.bottom();
}

const PlacedControl* controlAt(const std::vector<PlacedControl>& placed, float x, float y) {
  // Where pads overlap, the first in placed order gets the finger.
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
    // For a piece of spaces only, find_first_not_of returns npos and the whole piece is erased, so
    // "w, ,up" gives just "w" and "up".
    k.erase(0, k.find_first_not_of(' '));
    k.erase(k.find_last_not_of(' ') + 1);
    if (!k.empty()) keys.push_back(k);
  }
  return keys;
}

bool PadGrips::held(const Component* c) const {
  return std::any_of(grips_.begin(), grips_.end(), [&](const Grip& g) { return g.control.tryGet() == c; });
}

void PadGrips::grab(const SceneControl& c, long long holder) {
  // Must be asked before the new grip is added, which would make it held. A second holder neither
  // presses again nor overwrites the slider's resting value with a moved one.
  const bool first = !held(c.component);
  grips_.push_back(Grip{Ref<Component>(c.component), holder});
  if (!first) return;
  if (HoldControl* h = c.hold()) h->press();
  if (KeyControl* k = c.key()) k->press();
  if (Slider* s = c.slider()) rests_.push_back(Rest{Ref<Component>(s), s->value});
}

void PadGrips::letGo(size_t i) {
  Component* c = grips_[i].control.tryGet();
  // Erased before held() is asked, so that only other holders count. Later grips move down one
  // place, which is why loops that call this walk backwards.
  grips_.erase(grips_.begin() + static_cast<long>(i));
  if (!c || held(c)) return;
  if (auto* h = dynamic_cast<HoldControl*>(c); h && h->held) h->release();
  if (auto* k = dynamic_cast<KeyControl*>(c); k && k->held) k->release();
  if (auto* s = dynamic_cast<Slider*>(c)) {
    const auto rest =
        std::find_if(rests_.begin(), rests_.end(), [&](const Rest& r) { return r.slider.tryGet() == s; });
    if (rest == rests_.end()) return;
    const float value = rest->value;
    rests_.erase(rest);
    s->setValue(value);
  }
}

// Lets go of controls that are no longer placed, since no finger or key could release them
// afterwards.
void PadGrips::dropVanished(const std::vector<PlacedControl>& placed) {
  // A destroyed control is just forgotten.
  for (size_t i = grips_.size(); i-- > 0;) {
    Component* c = grips_[i].control.tryGet();
    const bool shown = std::any_of(placed.begin(), placed.end(),
                                   [&](const PlacedControl& p) { return p.control.component == c; });
    if (!shown) letGo(i);
  }
  // letGo returns early for a destroyed slider and leaves its rest behind; it is removed here.
  std::erase_if(rests_, [](const Rest& r) { return !r.slider.valid(); });
}

void PadGrips::handlePointers(std::vector<Pointer>& pointers, const std::vector<PlacedControl>& placed) {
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
      Slider* s = it->control.slider();
      // Coming back onto the pad does not take hold again: a grab needs a new press.
      if (s ? offSlider(it->rect, p.x, p.y) : !it->rect.contains(p.x, p.y)) {
        letGo(i);  // the finger slid off
        continue;
      }
      // Runs before the release below, so lifting the finger ends with the resting value. Testing
      // pressed as well lets a tap that begins and ends within one frame still set the value
      // first.
      if (s && (p.down || p.pressed)) s->setValue(sliderValueAt(*s, it->rect, p.x, p.y));
      if (!p.down) letGo(i);
    }
  }
}

void PadGrips::handleKeys(const Input& in, const std::vector<PlacedControl>& placed, float realSeconds) {
  for (const PlacedControl& pc : placed) {
    const SceneControl& c = pc.control;
    if (c.layout->keys.empty()) continue;
    if (Button* b = c.button()) {
      if (anyKey(in.keysDown, *c.layout)) b->press();
      continue;
    }
    const bool keyDown = anyKey(in.keysHeld, *c.layout);
    // All keys of a control share one grip, so it stays held until the last of them is up.
    auto grip = std::find_if(grips_.begin(), grips_.end(), [&](const Grip& g) {
      return g.holder == kKeyHolder && g.control.tryGet() == c.component;
    });
    const bool wasDown = grip != grips_.end();
    if (keyDown && !wasDown) grab(c, kKeyHolder);
    // grab may move the grips and invalidate `grip`, but it runs only when there was none, so the
    // iterator is still good here.
    if (!keyDown && wasDown) letGo(static_cast<size_t>(grip - grips_.begin()));
    // A held key crosses the full range in one second: with 0 to 10, a frame of 0.02 s adds 0.2.
    if (Slider* s = c.slider(); s && keyDown)
      s->setValue(s->value + (s->maxValue - s->minValue) * realSeconds);
  }
}

void PadGrips::releaseAll() {
  while (!grips_.empty()) letGo(grips_.size() - 1);
}

}  // namespace cm::frontend
