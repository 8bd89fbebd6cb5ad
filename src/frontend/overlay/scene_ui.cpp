/*
 * Walks every living object's components once and sorts what the overlay shows into three lists:
 * controls, texts that lie on no canvas, and canvases with their items. Each item carries its
 * offset from its canvas and, for a lamp, whether it is lit. The lists keep scene order, a canvas
 * taking its place when it or its first item is met. Controls point at the layouts inside their
 * components, so a result must not outlive the scene objects it was built from.
 */
#include "frontend/overlay/scene_ui.h"

#include <map>

namespace cm::frontend {
namespace {

bool usable(const SceneObject& o) {
  return o.alive() && o.activeInHierarchy();
}

// The canvas an object lies on, and the object's place on it (the sum of the
// local positions below the canvas).
ScreenCanvas* canvasOf(const SceneObject& o, Vec3& position) {
  // The canvas is looked for before a node's position is added, so the canvas's own position never
  // counts: a text at (5, 0, 0) in a group at (10, 20, 0) on a canvas gets (15, 20, 0). Parents'
  // rotation and scale are ignored.
  position = {};
  for (const Node* n = &o.node(); n; n = n->parent()) {
    if (ScreenCanvas* c = n->object().findComponent<ScreenCanvas>()) return c;
    position = position + n->localPosition();
  }
  return nullptr;
}

template <class C>
std::string labelOf(const C& c) {
  return c.label.empty() ? c.object().name() : c.label;
}

}  // namespace

const char* toString(ControlKind k) {
  switch (k) {
    case ControlKind::Button: return "button";
    case ControlKind::Hold: return "hold";
    case ControlKind::Slider: return "slider";
    case ControlKind::Key: return "key";
  }
  return "";
}

SceneUi SceneUi::of(Scene& scene) {
  // Types compared by their registration, not by dynamic casts: this runs
  // twice a frame over every component of the scene.
  static const TypeRegistry& types = TypeRegistry::instance();
  // Looked up on the first call only, so these types must be registered before it.
  static const TypeInfo *button = types.find("Button"), *hold = types.find("HoldControl"),
                        *slider = types.find("Slider"), *key = types.find("KeyControl"),
                        *text = types.find("Text"), *dial = types.find("Dial"), *lamp = types.find("Lamp"),
                        *screenCanvas = types.find("ScreenCanvas");
  SceneUi ui;
  std::map<ScreenCanvas*, size_t> canvasIndex;
  // Indices are kept, not pointers, because push_back may move the entries; a returned reference
  // holds only until the next call.
  auto canvasEntry = [&](ScreenCanvas* c) -> SceneCanvas& {
    auto [it, added] = canvasIndex.try_emplace(c, ui.canvases.size());
    if (added) ui.canvases.push_back(SceneCanvas{c, {}});
    return ui.canvases[it->second];
  };
  for (const auto& o : scene.objects()) {
    if (!o->alive()) continue;
    for (const auto& c : o->components()) {
      const TypeInfo* type = c->typeInfo();
      Component* comp = c.get();
      // A lamp stays on its canvas while its own object is off: it is just dark.
      const bool shown = o->activeInHierarchy() && c->enabled();
      if (!shown && type != lamp) continue;
      if (type == button) {
        auto* b = static_cast<Button*>(comp);
        ui.controls.push_back({comp, ControlKind::Button, labelOf(*b), &b->layout, b->showsView});
      } else if (type == hold) {
        auto* h = static_cast<HoldControl*>(comp);
        ui.controls.push_back({comp, ControlKind::Hold, labelOf(*h), &h->layout, false});
      } else if (type == slider) {
        auto* sl = static_cast<Slider*>(comp);
        ui.controls.push_back({comp, ControlKind::Slider, labelOf(*sl), &sl->layout, false});
      } else if (type == key) {
        auto* k = static_cast<KeyControl*>(comp);
        ui.controls.push_back({comp, ControlKind::Key, labelOf(*k), &k->layout, false});
      } else if (type == screenCanvas) {
        canvasEntry(static_cast<ScreenCanvas*>(comp));
      } else if (type == text || type == dial || type == lamp) {
        Vec3 at;
        ScreenCanvas* canvas = canvasOf(*o, at);
        const bool canvasShown = canvas && canvas->enabled() && usable(canvas->object());
        // A text on a hidden canvas is dropped, not turned into a label.
        if (type == text && !canvas) ui.labels.push_back(static_cast<Text*>(comp));
        if (!canvasShown) continue;
        CanvasItem item{at, nullptr, nullptr, false, nullptr};
        if (type == text) item.text = static_cast<Text*>(comp);
        if (type == dial) item.dial = static_cast<Dial*>(comp);
        if (type == lamp) {
          // Lamps skipped the check above, so a disabled one is dropped here.
          if (!c->enabled()) continue;
          item.lamp = static_cast<Lamp*>(comp);
          // A lamp tied to an engine follows that engine alone, even while its own object is off;
          // with no state to read it is dark.
          if (item.lamp->engine) {
            const std::optional<DriveState> state = engineStateOf(item.lamp->engine.tryGet());
            item.lit = state && state->engineRunning;
          } else {
            item.lit = o->activeInHierarchy();
          }
        }
        canvasEntry(canvas).items.push_back(item);
      }
    }
  }
  return ui;
}

}  // namespace cm::frontend
