// What the overlay draws of the current scene, gathered once per frame: the
// controls in scene order, the free labels, and each canvas with the dials,
// lamps and labels it holds.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/ui.h"

namespace cm::frontend {

enum class ControlKind { Button, Hold, Slider, Key };
const char* toString(ControlKind k);

struct SceneControl {
  Component* component = nullptr;
  ControlKind kind = ControlKind::Button;
  std::string label;  // the control's label, else its object's name
  const ControlLayout* layout = nullptr;
  bool showsView = false;
  Button* button() const { return kind == ControlKind::Button ? static_cast<Button*>(component) : nullptr; }
  HoldControl* hold() const {
    return kind == ControlKind::Hold ? static_cast<HoldControl*>(component) : nullptr;
  }
  Slider* slider() const { return kind == ControlKind::Slider ? static_cast<Slider*>(component) : nullptr; }
  KeyControl* key() const { return kind == ControlKind::Key ? static_cast<KeyControl*>(component) : nullptr; }
};

struct CanvasItem {
  Vec3 position;  // canvas units from its centre, y up
  Dial* dial = nullptr;
  Lamp* lamp = nullptr;
  bool lit = false;  // a lamp's object is active
  Text* text = nullptr;
};

struct SceneCanvas {
  ScreenCanvas* canvas = nullptr;
  std::vector<CanvasItem> items;
};

struct SceneUi {
  std::vector<SceneControl> controls;
  std::vector<Text*> labels;  // not on a canvas
  std::vector<SceneCanvas> canvases;
  static SceneUi of(Scene& scene);
};

}  // namespace cm::frontend
