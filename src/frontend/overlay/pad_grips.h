// What fingers and keys do to the on-screen controls, apart from how the pads
// are drawn. A button acts when a finger lands on it or its key goes down (a
// key's auto-repeat is no fresh press). A hold control is pressed while at
// least one finger or key holds it, and released when the last one lifts or
// slides off. A slider is a pedal: a finger holding it sets it along its bar
// (past either end of its travel it stays at that end), its keys push it
// towards its top, a full push taking a second; when the last finger or key
// lets go (lifted, slid off its sides, or the pad gone) it returns to where
// it rested before. A control that leaves the screen (hidden, or gone with its
// scene) is let go.
#pragma once

#include <string>
#include <vector>

#include "frontend/input/pointer.h"
#include "frontend/overlay/scene_ui.h"
#include "frontend/overlay/ui_layout.h"
#include "platform/input.h"

namespace cm::frontend {

struct PlacedControl {
  SceneControl control;
  std::string caption;  // what the pad shows: the label, and the view for a camera button
  UiRect rect;
  int lit = -1;  // a button that shows a state: 1 lit, 0 dark; -1 for the others
  // How the caption is drawn: its text size (logical pixels) and its lines.
  float textSize = 0;
  std::vector<std::string> lines = {};
};

class PadGrips {
 public:
  // Pointers landing on a control are claimed; `placed` is this frame's layout.
  void handlePointers(std::vector<Pointer>& pointers, const std::vector<PlacedControl>& placed);
  // Keys held work their controls; `realSeconds` is the frame's unscaled time.
  void handleKeys(const Input& in, const std::vector<PlacedControl>& placed, float realSeconds);
  // Lets go of everything (a full-screen advert covers the controls).
  void releaseAll();
  bool held(const Component* c) const;

 private:
  // One finger or key holding a control; the control is pressed while it has any.
  struct Grip {
    Ref<Component> control;
    long long holder;
  };
  static constexpr long long kKeyHolder = -1000;
  void grab(const SceneControl& c, long long holder);
  void letGo(size_t grip);
  void dropVanished(const std::vector<PlacedControl>& placed);

  struct Rest {
    Ref<Component> slider;
    float value;
  };
  std::vector<Grip> grips_;
  std::vector<Rest> rests_;  // where held sliders return to
};

// The keys of a layout's "w,up" list.
std::vector<std::string> keysOf(const ControlLayout& l);

}  // namespace cm::frontend
