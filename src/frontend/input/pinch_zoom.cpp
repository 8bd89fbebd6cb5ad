#include "frontend/input/pinch_zoom.h"

#include <cmath>

namespace cm::frontend {

float PinchZoom::update(const std::vector<Finger>& fingers) {
  if (fingers.size() < 2) {
    pinching_ = false;
    return 0;
  }
  const Finger& a = fingers[0];
  const Finger& b = fingers[1];
  const float spread = std::hypot(a.x - b.x, a.y - b.y);
  const bool samePair = (a.id == first_ && b.id == second_) || (a.id == second_ && b.id == first_);
  if (!pinching_ || !samePair) {
    // A new pair measures from where its fingers are now, not from the last pair's spread.
    pinching_ = true;
    first_ = a.id;
    second_ = b.id;
    reference_ = spread;
    return 0;
  }
  // The band follows the spread, trailing it by kDeadBand.
  if (spread > reference_ + kDeadBand) {
    reference_ = spread - kDeadBand;
    return 1;
  }
  if (spread < reference_ - kDeadBand) {
    reference_ = spread + kDeadBand;
    return -1;
  }
  return 0;
}

}  // namespace cm::frontend
