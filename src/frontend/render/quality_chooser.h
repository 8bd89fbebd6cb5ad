// Picks the graphics quality from the frame time the player gets. The front
// end starts at level 1 unless the player (the menu, the command line) chose
// one; every two seconds of drawn frames it looks at their median frame time
// and steps down a level above 33 ms (under 30 frames a second) or up a
// level under 12 ms. Once it has stepped down it never steps up again, so
// that it does not swing between two levels; a level the player chooses
// stops it for good.
#pragma once

#include <vector>

namespace cm::frontend {

class QualityChooser {
 public:
  static constexpr int kStartLevel = 1;
  static constexpr float kWindowSeconds = 2;
  static constexpr float kSlowSeconds = 0.033f, kFastSeconds = 0.012f;

  // One drawn frame of `seconds` at quality `level` (of `levels`); the
  // level to use from now on.
  int frame(float seconds, int level, int levels);

 private:
  std::vector<float> window_;  // the frame times of the current two seconds
  float windowSeconds_ = 0;
  bool steppedDown_ = false;
};

}  // namespace cm::frontend
