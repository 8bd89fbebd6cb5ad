// Guided tours on screen. A "Learn" button opens the list of tours: every
// tour in the menu, the car's own on the level. While a tour plays, its panel
// shows the title, a progress mark, the step's caption and what the player is
// asked to do, with finger-sized Back, Next and Leave; it sits in the free
// band of the screen on the side away from the parts the step frames. The
// rules (when Next may be taken, moving on by itself) are TourSession's.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tour/tour_session.h"
#include "frontend/overlay/ui_layout.h"
#include "platform/math.h"

namespace cm::frontend {

class TourPanel {
 public:
  TourPanel(Engine& engine, Inspector& inspector, std::string toursFolder);

  // After each engine frame, with its real duration.
  void afterFrame(float realSeconds) { session_.afterFrame(realSeconds); }
  // Inside the ImGui frame. `taken` are the rectangles the overlay drew this
  // frame (controls, cluster, banner): the panel keeps clear of them.
  void draw(const std::vector<UiRect>& taken);

  TourSession& session() { return session_; }
  // The renderer's tint for the parts the step lights; alpha 0 for others.
  Color tintFor(const SceneObject& object) const;
  static constexpr Color kLitTint{0.3f, 1.0f, 0.45f, 0.65f};
  // Whether (x, y) lies on one of the tour's windows as last drawn.
  bool covers(float x, float y) const;
  // The tour's windows and the Learn button as last drawn.
  const std::vector<UiRect>& windows() const { return windows_; }
  // The windows as last drawn ("window", by title) and their buttons ("button").
  const std::vector<ReportedRect>& reported() const { return reported_; }

 private:
  void drawLearn(const std::vector<UiRect>& taken, const UiMetrics& m);
  void drawList(const UiMetrics& m);
  void drawPlaying(const std::vector<UiRect>& taken, const UiMetrics& m);
  bool button(const char* label, float width, float height, bool enabled = true);

  Engine& engine_;
  TourSession session_;
  std::vector<TourListing> tours_;
  bool listOpen_ = false;
  std::string error_;     // why the last chosen tour could not start
  float lastHeight_ = 0;  // the running tour's panel as last drawn
  std::vector<ReportedRect> reported_;
  std::vector<UiRect> windows_;  // as last drawn, for covers()
};

// Where the tour's panel of height `h` goes: the top or the bottom of the
// free band [top, bottom], whichever covers less of the framed parts' screen
// box (w < 0: none framed).
float tourPanelTop(float top, float bottom, float h, const UiRect& framed);

}  // namespace cm::frontend
