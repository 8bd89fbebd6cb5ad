/*
 * Collects frame times until they fill a window, then moves the level by at most one step on their
 * median.
 */
#include "frontend/render/quality_chooser.h"

#include <algorithm>

namespace cm::frontend {

int QualityChooser::frame(float seconds, int level, int levels) {
  // The negated test also turns away NaN, which would otherwise stay in the running sum.
  if (!(seconds > 0)) return level;
  window_.push_back(seconds);
  windowSeconds_ += seconds;
  if (windowSeconds_ < kWindowSeconds) return level;
  auto middle = window_.begin() + static_cast<long>(window_.size() / 2);
  std::nth_element(window_.begin(), middle, window_.end());
  const float median = *middle;
  window_.clear();
  windowSeconds_ = 0;
  if (median > kSlowSeconds && level > 0) {
    steppedDown_ = true;
    return level - 1;
  }
  if (median < kFastSeconds && !steppedDown_ && level + 1 < levels) return level + 1;
  return level;
}

}  // namespace cm::frontend
