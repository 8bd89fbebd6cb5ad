/*
 * Sorts a scene's components into controls, canvases with their items, and free labels, and picks
 * the camera to draw from. SceneUi::of walks the objects once in scene order and asks canvasOf
 * where each one lies. The result holds plain pointers into the scene, so it must not outlive
 * those components.
 */
#include "desktop/scene_ui.h"

#include <map>

namespace cm::desktop {
namespace {

bool usable(const SceneObject& o) {
  return o.alive() && o.activeInHierarchy();
}

// The canvas an object lies on, and the object's place on it (the sum of the
// local positions below the canvas).
ScreenCanvas* canvasOf(const SceneObject& o, Vec3& position) {
  position = {};
  // The walk starts at the object's own node, and the canvas node's position is not added: an
  // object at x 5 under a parent at x 10 on the canvas gets x 15. Rotation and scale play no part.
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
  }
  return "";
}

SceneUi SceneUi::of(Scene& scene) {
  SceneUi ui;
  std::map<ScreenCanvas*, size_t> canvasIndex;
  auto canvasEntry = [&](ScreenCanvas* c) -> SceneCanvas& {
    // The size read here is the index the push_back below fills. The map keeps indices because a
    // growing vector moves its elements; for the same reason the returned reference holds only
    // until the next canvas is added.
    auto [it, added] = canvasIndex.try_emplace(c, ui.canvases.size());
    if (added) ui.canvases.push_back(SceneCanvas{c, {}});
    return ui.canvases[it->second];
  };
  for (const auto& o : scene.objects()) {
    if (!o->alive()) continue;
    Vec3 at;
    ScreenCanvas* canvas = canvasOf(*o, at);
    // canvasOf stops at the nearest canvas even if it is disabled, so items on a hidden canvas are
    // left out and do not move to an outer one.
    const bool canvasShown = canvas && canvas->enabled() && usable(canvas->object());
    // A lamp stays on its canvas while its own object is off: it is just dark.
    if (canvasShown)
      if (Lamp* lamp = o->findComponent<Lamp>(); lamp && lamp->enabled())
        canvasEntry(canvas).items.push_back(CanvasItem{at, nullptr, lamp, o->activeInHierarchy(), nullptr});
    if (!o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      if (!c->enabled()) continue;
      Component* comp = c.get();
      if (auto* b = dynamic_cast<Button*>(comp))
        ui.controls.push_back({comp, ControlKind::Button, labelOf(*b), &b->layout, b->showsView});
      else if (auto* h = dynamic_cast<HoldControl*>(comp))
        ui.controls.push_back({comp, ControlKind::Hold, labelOf(*h), &h->layout, false});
      else if (auto* s = dynamic_cast<Slider*>(comp))
        ui.controls.push_back({comp, ControlKind::Slider, labelOf(*s), &s->layout, false});
      else if (auto* t = dynamic_cast<Text*>(comp)) {
        if (canvas && !canvasShown) continue;
        if (canvas)
          canvasEntry(canvas).items.push_back(CanvasItem{at, nullptr, nullptr, false, t});
        else
          ui.labels.push_back(t);
      } else if (auto* d = dynamic_cast<Dial*>(comp); d && canvasShown) {
        canvasEntry(canvas).items.push_back(CanvasItem{at, d, nullptr, false, nullptr});
      } else if (auto* cv = dynamic_cast<ScreenCanvas*>(comp)) {
        // Entered even when nothing lies on it, so an empty canvas is still listed.
        canvasEntry(cv);
      }
    }
  }
  return ui;
}

// The greatest depth wins. The strict comparison keeps the earlier object on a tie: depths 0, 2, 2
// pick the second. Null if no camera is usable.
Camera* drawnCamera(Scene& scene) {
  Camera* cam = nullptr;
  for (const auto& o : scene.objects())
    if (usable(*o))
      if (Camera* c = o->findComponent<Camera>(); c && c->enabled() && (!cam || c->depth > cam->depth))
        cam = c;
  return cam;
}

}  // namespace cm::desktop
