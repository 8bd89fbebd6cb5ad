// Two fingers on the 3D view zoom the camera: spreading them is the scroll
// wheel turned forward, closing them the wheel turned back, one frame of
// scroll for each frame in which they move so. The scene's camera knows only
// the wheel; this turns a pinch into it.
#pragma once

#include <vector>

namespace cm::frontend {

class PinchZoom {
 public:
  // The fingers' spread may wander this far either way from where it last
  // zoomed (or from where the pinch began) before it zooms: a held hand
  // trembles by a few pixels, and two fingers set down rarely rest at once.
  // Going on the same way zooms again at once; turning back takes twice this.
  static constexpr float kDeadBand = 10;  // logical pixels

  struct Finger {
    long long id = 0;
    float x = 0, y = 0;  // logical pixels
  };

  // This frame's fingers on the 3D view in the order they came down; the
  // first two pinch. Returns the frame's scroll: 1 spreading, -1 closing, else 0.
  float update(const std::vector<Finger>& fingers);
  // Whether two fingers are on the view this frame.
  bool pinching() const { return pinching_; }

 private:
  bool pinching_ = false;
  long long first_ = 0, second_ = 0;
  float reference_ = 0;  // the spread the band is centred on
};

}  // namespace cm::frontend
