// The overlay over the 3D view: the scene's controls as finger-sized pads,
// its canvases (the instrument cluster), its free labels, the keyboard help
// and the adverts. Input is handled before the scene's frame, so a press
// reaches its operation in the same frame; drawing comes after it, so the
// dials show what the components wrote. Everything is drawn with ImGui's
// draw lists and laid out afresh each frame for the window's current size.
#pragma once

#include <string>
#include <vector>

#include "desktop/advert_overlay.h"
#include "desktop/control_pad.h"
#include "desktop/help_overlay.h"
#include "desktop/instrument_cluster.h"
#include "desktop/pointer_input.h"
#include "desktop/window_mode.h"
#include "engine/engine.h"

namespace cm::desktop {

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
  HelpOverlay& help() { return help_; }
  // Whether the last frame drew a control, the cluster, the help or an advert at (x, y).
  bool covers(float x, float y) const;
  // Where windows docked at the top right may start: below the controls there.
  float topRightClearance() const;
  // The last frame's controls, banner, dials and labels as a JSON array of
  // {"label", "kind", "x", "y", "w", "h"} (window pixels).
  std::string layoutJson() const;

 private:
  std::vector<PlacedControl> layOut(Engine& engine, const SceneUi& ui, const UiMetrics& m) const;
  void drawLabels(const std::vector<Text*>& labels, const UiMetrics& m, float top);

  ControlPad pad_;
  HelpOverlay help_;
  AdvertOverlay adverts_;
  OverlayFrame frame_;
};

}  // namespace cm::desktop
