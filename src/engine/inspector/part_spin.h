// How fast a part turns relative to its car, for the inspector's card and the
// power path's moving pattern: the rate of whatever turns it when that is
// known, else its turn measured from one frame to the next.
#pragma once

#include <optional>

#include "platform/math.h"
#include "platform/node.h"

namespace cm {

// The car (or other top object) the part belongs to.
Node& rootOf(Node& n);

// The rate of the nearest spinner with a rate, or of the nearest rigid body,
// on the part or above it within its car; none when nothing such turns it.
// Relative to the car's own body, so a car turning a corner adds nothing. rpm, unsigned.
std::optional<float> knownRpm(Node& part);

// Measures a part's turn relative to its car between one reading and the next.
class TurnMeter {
 public:
  // rpm over `dt` seconds of game time since the last reading; 0 on the first.
  // The shorter way round, so turns beyond half a revolution per frame read short.
  float read(Node& part, float dt);
  void reset() { have_ = false; }

 private:
  Quat last_;
  bool have_ = false;
};

}  // namespace cm
