// The mechanic's inspector on screen. A tap on the 3D view (not on a control)
// picks the part under it and opens its card: title, explanation, live values
// and a close control; a tap on empty space closes it. The Inspector window's
// check box lights the power path. Pointer events pass the tap gesture first,
// so a tap never reaches the scene's input and never turns a camera.
#pragma once

#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/engine.h"
#include "engine/inspector/inspector.h"
#include "engine/inspector/power_flow.h"
#include "engine/inspector/tap_gesture.h"
#include "frontend/input/input_event.h"
#include "frontend/input/pointer_input.h"
#include "frontend/overlay/callouts.h"
#include "frontend/overlay/card_place.h"
#include "frontend/overlay/ui_layout.h"

namespace cm::frontend {

class PartCardOverlay {
 public:
  explicit PartCardOverlay(Engine& engine) : engine_(engine), inspector_(engine) {}

  // Whether the scene's input must not see this event (a press that may still
  // be a tap). A held press that turns out not to be one goes into `replays`,
  // for the caller to hand on after the events it has.
  bool holdBack(const InputEvent& e, bool overControls, std::vector<InputEvent>& replays);
  // In the input chain after the overlay's controls: presses on the inspector's windows are theirs.
  void claimPresses(std::vector<Pointer>& pointers) const;
  // After each engine frame: the card's values and the lit power path.
  void update();
  // Inside the ImGui frame: picks for a finished tap, draws the toggle and the card.
  // `top` is where the inspector's window may start at the top right (below the controls there);
  // the name callouts keep clear of `occupied` (the controls and the cluster) and of the windows.
  void draw(int width, int height, float top = 10, const std::vector<UiRect>& occupied = {});
  // A tap as the player would make it (the program's --pick, for screenshots).
  void tapAt(float x, float y) { pendingTap_ = TapGesture::Tap{x, y}; }

  Inspector& inspector() { return inspector_; }
  // How far from a tap's centre, in logical pixels, a part is still picked (the
  // front end's, from the display).
  float tapRadius = fingerRadius(1);
  // What the Inspector window must leave uncovered (the controls and the
  // cluster): docked at the top right, it moves left past them.
  std::vector<UiRect> keepClear;
  // Whether the parts' names are shown in callouts (the Inspector's "Names" toggle).
  bool showNames = false;
  // The left edge of the inspector's window as last drawn (`width` / 2 before it is first drawn).
  float inspectorLeft(int width) const;
  // The inspector's window as last drawn; empty before it is first drawn or where there are no parts.
  UiRect inspectorRect() const;
  // Whether (x, y) lies on one of the inspector's windows as last drawn.
  bool covers(float x, float y) const;
  // The windows as last drawn ("window", by title; a card docked to its title
  // bar says "docked"), the "toggle"s, the card's "close", the picked part's
  // box on screen ("picked") and the name "callout"s, for the layout report.
  std::vector<ReportedRect> reported() const;
  // The renderer's tint for a shape's object: the picked part outlined, the
  // parts on the power path lit while the toggle is on, else none.
  Color tintFor(const SceneObject& object) const;
  // The power flow's pattern on a shape's object while the power path is lit.
  std::optional<PartFlow> flowFor(const SceneObject& object) const;
  static constexpr Color kPickedTint{0.35f, 0.85f, 1.0f, 0.8f};
  static constexpr Color kPowerTint{1.0f, 0.6f, 0.1f, 0.6f};

 private:
  Engine& engine_;
  Inspector inspector_;
  TapGesture gesture_;
  InputEvent held_;  // the press the gesture holds, where its pointer last was
  // Hands the gesture's verdict on a press to the scene's input: whether to hold the event back.
  bool pressed(TapGesture::Verdict v, const InputEvent& e, std::vector<InputEvent>& replays);
  std::optional<TapGesture::Tap> pendingTap_;
  std::unordered_set<const SceneObject*> lit_;
  PowerFlow flow_;
  // The windows as last drawn, the Inspector first, its toggles and the card's Close.
  std::vector<ReportedRect> windows_;
  UiRect inspectorSize_;  // the Inspector window as last drawn (w, h), to place it by
  void keepWindowRect(const std::string& label);
  // The last ImGui item's rectangle, for the layout report.
  void keepItemRect(const std::string& label, const std::string& kind, int on = -1);
  // The name callouts as last placed, with their parts, and the placing and drawing of them.
  struct PlacedName {
    Callout callout;
    Ref<SceneObject> part;
  };
  std::vector<PlacedName> names_;
  void placeNames(int width, int height, const std::vector<UiRect>& occupied);
  // The open card, placed clear of `occupied`, the windows and its part, in
  // the inspector's text scale and finger-tall frames.
  void drawCard(const PartCard& card, float fontScale, float frame, int width, int height,
                const std::vector<UiRect>& occupied);
  std::optional<ReportedRect> picked_;  // the picked part's box on screen, as last drawn
  // The open card's text, live values and buttons (whether Close was pressed);
  // `width` is the card's (0: not to be measured), `fullWidth` when that is its full width.
  bool drawCardBody(const PartCard& card, float frame, float width, bool fullWidth);
  // The picked part's box on the screen (w 0 while none is in sight).
  UiRect pickedOnScreen(int width, int height) const;
  float cardHeight_ = 0;  // the card's whole height at its full width, as last drawn (0: not yet)
  UiRect narrowCard_;     // its width and whole height as last drawn (w 0: not yet)
  std::optional<CardPlace> cardPlace_;
  std::string cardTitle_;  // whose card they are
  bool unfolded_ = false;  // the player unfolded the docked card
  void drawNames() const;
};

}  // namespace cm::frontend
