// One frame of the front end, shared by the desktop window and the browser:
// read the window's events, run the scene's frame, draw the scene and the
// overlay of instruments and controls. The host owns the window and the GL
// context, calls frame() once per displayed frame and swaps the buffers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "frontend/frame_stats.h"
#include "frontend/hosts/audio_output.h"
#include "frontend/hosts/host.h"
#include "frontend/hosts/window_mode.h"
#include "frontend/input/frame_script.h"
#include "frontend/input/input_event.h"
#include "frontend/render/quality_chooser.h"
#include "frontend/input/pointer_input.h"
#include "frontend/overlay/part_card.h"
#include "frontend/overlay/tour_panel.h"
#include "frontend/overlay/ui_overlay.h"
#include "frontend/render/overlay_pass.h"
#include "frontend/render/renderer.h"

namespace cm::frontend {

class FrontEnd {
 public:
  FrontEnd(HostWindow& window, Engine& engine);
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  // Runs one frame of `realSeconds`; false once the window has been asked to close.
  bool frame(float realSeconds);
  // Whether the last frame was drawn: a frame that would show the same
  // picture as the one before is not drawn (nor need it be presented) unless
  // every frame must be, as in screenshot runs.
  bool drawn() const { return drawn_; }
  void drawEveryFrame(bool on) { renderer_->skipUnchanged(!on); }
  // Whether the quality follows the frame time (see QualityChooser), from
  // its starting level unless the player chose one; off by default, as in
  // screenshot runs, whose pictures must not depend on the machine.
  void chooseQuality(bool on);
  // Screenshot runs keep the window's size whatever the scene asks for.
  void keepWindowSize(bool keep) { keepWindowSize_ = keep; }

  // On the scene's frame `frame`: a tap on the 3D view at `pick` (screenshots of a part's card) and
  // presses of the buttons labelled `clicks` (screenshots of what a control changes).
  void scriptAt(long frame, std::optional<Vec3> pick, std::vector<std::string> clicks) {
    script_ = {frame, pick, std::move(clicks)};
  }
  // A scripted click found no button with its label.
  bool scriptFailed() const { return scriptFailed_; }
  // The host ends each frame's timing after presenting it.
  FrameStats& stats() { return stats_; }
  // Waits for the GPU around the overlay's drawing and after each scene pass, so that their shares
  // of a frame can be timed.
  void measureOverlay(bool on) {
    measureOverlay_ = on;
    renderer_->timePasses(on);
  }

  const WindowGeometry& geometry() const { return geometry_; }
  UiOverlay& overlay() { return *overlay_; }
  PartCardOverlay& cards() { return cards_; }
  TourPanel& tours() { return tours_; }
  // The inspector's and the tours' windows as last drawn, for the layout report.
  std::vector<ReportedRect> reportedWindows() const;
  // The last frame's layout report (--ui-layout): the overlay's controls,
  // instruments and banner, the inspector's windows, the free 3D view
  // ("view") and the mechanism's box on screen ("drivetrain").
  std::string layoutJson() const;

 private:
  // Whether a press lands on the overlay's controls or an ImGui window.
  bool overControls(const InputEvent& e) const;
  // This frame's events, through the tap gesture into the pointers; false on a quit.
  bool readInput();
  uint64_t overlayFingerprint() const;
  // After drawing the overlay: the free 3D view, for the engine's next frame.
  void publishFreeView();

  HostWindow& window_;
  Engine& engine_;
  std::unique_ptr<OverlayPass> overlayPass_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<UiOverlay> overlay_;
  PartCardOverlay cards_;
  TourPanel tours_;
  AudioOutput audio_;
  PointerInput pointers_;
  WindowMode windowMode_;
  WindowGeometry geometry_;
  std::vector<InputEvent> events_;
  bool keepWindowSize_ = false;
  FrameStats stats_;
  bool measureOverlay_ = false;
  bool drawn_ = true;
  float sinceDrawn_ = 0;  // real seconds since a frame was drawn
  bool lastWasDrawn_ = false;
  bool chooseQuality_ = false;
  QualityChooser quality_;
  FrameScript script_;
  UiRect freeView_;
  bool scriptFailed_ = false;
};

}  // namespace cm::frontend
