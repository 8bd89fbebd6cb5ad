// The power path in motion, for drawing: every part that carries the
// engine's torque gets a pattern that creeps along it (along a shaft, round a
// gear) at a pace that follows the part's own speed and stands still when the
// part stops, and that glows brighter the more torque there is. Its direction
// along a shaft is away from the engine, the way the work goes.
#pragma once

#include <optional>
#include <unordered_map>

#include "engine/inspector/part_spin.h"
#include "engine/scene.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace cm {

struct PartFlow {
  float phase = 0;     // pattern periods travelled so far
  float strength = 0;  // 0 to 1, with the torque carried
  Vec3 downstream;     // world direction from the engine to the part (unit, or zero at the engine)
};

// Pattern periods per second for a part turning at `rpm`: 0 at rest, growing
// with the speed but slowly enough (logarithmically) that the pattern stays
// readable from a crawl in slow motion up to the engine's top speed.
float flowRate(float rpm);
// 0 to 1: a faint glow with no torque, approaching full brightness with much.
float flowStrength(float torqueNm);

class PowerFlow {
 public:
  // Moves every lit part's pattern on by `frameTime` seconds of game time;
  // parts that left the path drop out and start afresh when they return.
  void update(const Scene& scene, float frameTime);
  // The flow on a part now; none while the part carries no torque.
  std::optional<PartFlow> of(const SceneObject& part) const;
  void clear() { parts_.clear(); }

 private:
  struct Entry {
    Ref<SceneObject> part;
    PartFlow flow;
    TurnMeter meter;
    bool seen = false;
  };
  std::unordered_map<const SceneObject*, Entry> parts_;
};

}  // namespace cm
