// The scene's controls as finger-sized pads: laid out on the cell grid,
// drawn with ImGui's draw lists, and worked by every pointer at once and by
// their keys. A button acts when a finger lands on it; a hold control is
// pressed while at least one finger or key holds it and released when the
// last one lifts or slides off; a slider follows the finger that holds it
// along its bar, and its keys push it towards its top while held, letting it
// fall back to where it was when they are let go.
#pragma once

#include <imgui/imgui.h>

#include <string>
#include <vector>

#include "frontend/input/pointer_input.h"
#include "frontend/overlay/scene_ui.h"
#include "frontend/overlay/ui_layout.h"
#include "platform/input.h"

namespace cm::frontend {

struct PlacedControl {
  SceneControl control;
  std::string caption;  // what the pad shows: the label, and the view for a camera button
  UiRect rect;
  int lit = -1;  // a button that shows a state: 1 lit, 0 dark; -1 for the others
};

// Lays the controls out: anchored ones where their layout says, the rest in rows along the bottom;
// a button lit at a quality level is lit at `qualityLevel`.
std::vector<PlacedControl> layOutControls(const std::vector<SceneControl>& controls, const UiMetrics& m,
                                          const std::string& viewName, int qualityLevel = -1);

class ControlPad {
 public:
  // Pointers landing on a control are claimed; keys held work their controls.
  void handlePointers(std::vector<Pointer>& pointers, const std::vector<PlacedControl>& placed);
  void handleKeys(const Input& in, const std::vector<PlacedControl>& placed, float realSeconds);
  // Lets go of everything (a full-screen advert covers the controls).
  void releaseAll();
  // The pads go on ImGui's background list; a slider's travel and caption, which follow its value, on `live`.
  void draw(const std::vector<PlacedControl>& placed, const UiMetrics& m, ImDrawList* live) const;

 private:
  // One finger or key holding a control; the control is pressed while it has any.
  struct Grip {
    Ref<Component> control;
    long long holder;
  };
  static constexpr long long kKeyHolder = -1000;
  bool held(const Component* c) const;
  void grab(const SceneControl& c, long long holder);
  void letGo(size_t grip);
  void dropVanished(const std::vector<PlacedControl>& placed);

  struct Rest {
    Ref<Component> slider;
    float value;
  };
  std::vector<Grip> grips_;
  std::vector<Rest> rests_;  // where key-driven sliders fall back to
};

// The keys of a layout's "w,up" list.
std::vector<std::string> keysOf(const ControlLayout& l);

}  // namespace cm::frontend
