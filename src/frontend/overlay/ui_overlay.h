// The overlay over the 3D view: the scene's controls as finger-sized pads,
// its canvases (the instrument cluster), its free labels, the keyboard help
// and the adverts. Input is handled before the scene's frame, so a press
// reaches its operation in the same frame; drawing comes after it, so the
// dials show what the components wrote. Everything is drawn with ImGui's
// draw lists and laid out afresh each frame for the window's current size:
// what seldom changes on ImGui's background list, which the renderer keeps
// as a picture while it stays the same, and what moves (needles, readouts,
// texts, a slider's travel) on a list of its own drawn just above it.
#pragma once

#include <imgui/imgui.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "frontend/hosts/host.h"
#include "frontend/input/pointer_input.h"
#include "frontend/overlay/advert_overlay.h"
#include "frontend/overlay/control_pad.h"
#include "frontend/overlay/help_overlay.h"
#include "frontend/overlay/instrument_cluster.h"
#include "frontend/overlay/pad_grips.h"

namespace cm::frontend {

// What the last frame drew, and where.
struct OverlayFrame {
  float width = 0, height = 0;  // the window, logical pixels
  std::vector<PlacedControl> controls;
  std::vector<DrawnDial> dials;
  std::vector<DrawnLabel> labels;
  std::vector<UiRect> panels;  // the canvases
  UiRect banner;
  UiRect advertClose;  // while a full-screen advert is shown
  bool advertShown = false;
  bool helpShown = false;
};

class UiOverlay {
 public:
  void handleInput(Engine& engine, PointerInput& pointers, const WindowGeometry& window);
  void draw(Engine& engine, const WindowGeometry& window);

  const OverlayFrame& lastFrame() const { return frame_; }
  // This frame's moving parts, drawn over ImGui's background list and under its windows.
  const ImDrawList* liveList() const { return live_.get(); }
  HelpOverlay& help() { return help_; }
  // A window docked at the top right (the Inspector, as last drawn) that the
  // captions stacked in the middle of the top edge step left of where they can.
  void keepCaptionsClearOf(const UiRect& window) { captionsClearOf_ = window; }
  // What the last frame drew over the 3D view: controls, canvases, dials, labels, banner.
  std::vector<UiRect> occupied() const;
  // Whether the last frame drew a control, the cluster, the help or an advert at (x, y).
  bool covers(float x, float y) const;
  // Where a window docked at the top right, its left edge at `left`, may
  // start: below the controls, banner and captions of the top third that reach
  // under it; only below the controls and banner when below the captions its
  // title bar (`titleHeight` tall) would land on a control.
  float topRightClearance(float left, float titleHeight) const;
  // The last frame's controls, banner, dials and labels, then `others`, as a
  // JSON array of {"label", "kind", "x", "y", "w", "h"} (window pixels), a slider with its "value".
  std::string layoutJson(const std::vector<ReportedRect>& others = {}) const;

 private:
  std::vector<PlacedControl> layOut(Engine& engine, const SceneUi& ui, const UiMetrics& m) const;
  void drawLabels(const std::vector<Text*>& labels, const UiMetrics& m, float top, bool touchOnly);
  UiRect clearOfWindow(const UiRect& caption, const UiMetrics& m) const;

  PadGrips pad_;
  HelpOverlay help_;
  AdvertOverlay adverts_;
  OverlayFrame frame_;
  UiRect captionsClearOf_;
  std::unique_ptr<ImDrawList> live_;
};

}  // namespace cm::frontend
