// How a particle is drawn over its life: it fades in over its first moments,
// smoke billows to twice its start size while glowing particles (sparks,
// flames: bright, saturated colours) shrink, and the emitter's fading colour
// carries it out.
#pragma once

#include "platform/math.h"

namespace cm::frontend {

struct SpriteLook {
  float size;   // m
  float alpha;  // 0..1, times the particle colour's alpha
  float glow;   // 0 covers, 1 adds light
};

// How a particle of `color` is drawn at `age` of its `lifetime`.
SpriteLook spriteLook(Color color, float startSize, float age, float lifetime);

}  // namespace cm::frontend
