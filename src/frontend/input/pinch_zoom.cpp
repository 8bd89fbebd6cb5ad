#include "frontend/input/pinch_zoom.h"

#include <cmath>

namespace cm::frontend {

float PinchZoom::update(const std::vector<Finger>& fingers) {
  if (fingers.size() < 2) {
    pinching_ = false;
    return 1;
  }
  const Finger& a = fingers[0];
  const Finger& b = fingers[1];
  const float spread = std::hypot(a.x - b.x, a.y - b.y);
  const bool samePair = (a.id == first_ && b.id == second_) || (a.id == second_ && b.id == first_);
  const bool measured = pinching_ && samePair;
  // A new pair measures from where its fingers are now, not from the last pair's spread.
  pinching_ = true;
  first_ = a.id;
  second_ = b.id;
  const float before = spread_;
  spread_ = spread;
  // Two fingers on one spot give no ratio.
  if (!measured || before < 1 || spread < 1) return 1;
  return spread / before;
}

}  // namespace cm::frontend
