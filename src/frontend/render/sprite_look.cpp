/*
 * Works out a sprite's size, fade-in and glow from its colour and age alone, keeping no state.
 */
#include "frontend/render/sprite_look.h"

#include <algorithm>

namespace cm::frontend {
namespace {

float smoothstep(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

SpriteLook spriteLook(Color c, float startSize, float age, float lifetime) {
  const float t = lifetime > 0 ? std::clamp(age / lifetime, 0.0f, 1.0f) : 1.0f;
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  // Grey has hi equal to lo, so -0.3 clamps to 0; (1, 0.5, 0.1) gives 1.5, clamped to 1.
  const float glow = std::clamp((hi - lo) * 2.0f - 0.3f, 0.0f, 1.0f) * smoothstep(0.7f, 0.85f, hi);
  const float grow = 0.6f + 1.4f * t, shrink = 1.0f - 0.5f * t;
  const float size = startSize * (grow + (shrink - grow) * glow);
  return {size, smoothstep(0.0f, 0.12f, t), glow};
}

}  // namespace cm::frontend
