// Two fingers on the 3D view zoom the camera by the ratio of their spread to
// the last frame's (the scene's Input::pinchScale), so the zoom follows the
// fingers' travel, not the number of frames it takes.
#pragma once

#include <vector>

namespace cm::frontend {

class PinchZoom {
 public:
  struct Finger {
    long long id = 0;
    float x = 0, y = 0;  // logical pixels
  };

  // This frame's fingers on the 3D view in the order they came down; the
  // first two pinch. Returns their spread over the last frame's: 1 while
  // they hold still, in the frame a pair begins and without a pair.
  float update(const std::vector<Finger>& fingers);
  // Whether two fingers are on the view this frame.
  bool pinching() const { return pinching_; }

 private:
  bool pinching_ = false;
  long long first_ = 0, second_ = 0;
  float spread_ = 0;  // the pair's spread the last frame
};

}  // namespace cm::frontend
