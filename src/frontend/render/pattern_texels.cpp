#include "frontend/render/pattern_texels.h"

#include <algorithm>
#include <cmath>

namespace cm::frontend {
namespace {

// A repeatable value noise: lattice values from an integer hash, wrapped at `period` cells.
float lattice(int x, int y, int period, uint32_t seed) {
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  uint32_t h =
      static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

float noise(float u, float v, int period, uint32_t seed) {
  const float x = u * period, y = v * period;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = lattice(x0, y0, period, seed), b = lattice(x0 + 1, y0, period, seed);
  const float c = lattice(x0, y0 + 1, period, seed), d = lattice(x0 + 1, y0 + 1, period, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Distance in tile units from u to the nearest multiple of `step`.
float lineDistance(float u, float step) {
  const float t = u / step;
  return std::fabs(t - std::round(t)) * step;
}

struct Texel {
  float r, g, b, roughnessShift;
};

// One 8 m tile: fine grain, patches of wear, lines every 2 m and a wider one at the tile's edge.
Texel asphalt(float u, float v) {
  const float grain = noise(u, v, 256, 1) * 0.5f + noise(u, v, 64, 2) * 0.3f + noise(u, v, 8, 3) * 0.2f;
  float value = 0.45f + (grain - 0.5f) * 0.12f;
  const float d = std::min(lineDistance(u, 0.25f), lineDistance(v, 0.25f));
  const float edge = std::min(lineDistance(u, 1.0f), lineDistance(v, 1.0f));
  const float thin = 1 - std::clamp((d - 0.0015f) / 0.002f, 0.0f, 1.0f);
  const float wide = 1 - std::clamp((edge - 0.005f) / 0.002f, 0.0f, 1.0f);
  const float line = std::max(thin * 0.6f, wide);
  value = value + (0.9f - value) * line * (0.75f + 0.25f * noise(u, v, 32, 4));
  return {value, value, value * 1.02f, line > 0.5f ? -0.25f : (grain - 0.5f) * 0.2f};
}

// Four 1 m tiles with dark joints, each tile its own shade of grey.
Texel concrete(float u, float v) {
  const int tx = static_cast<int>(u * 4) % 4, ty = static_cast<int>(v * 4) % 4;
  const float shade = 0.45f + (lattice(tx, ty, 4, 7) - 0.5f) * 0.05f;
  const float grain = noise(u, v, 128, 5) * 0.6f + noise(u, v, 16, 6) * 0.4f;
  float value = shade + (grain - 0.5f) * 0.06f;
  const float joint = std::min(lineDistance(u, 0.25f), lineDistance(v, 0.25f));
  if (joint < 0.003f) value *= 0.55f;
  return {value, value * 0.99f, value * 0.97f, joint < 0.003f ? 0.2f : (grain - 0.5f) * 0.3f};
}

uint8_t byte(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

std::vector<uint8_t> patternTexels(SurfacePattern pattern, int size) {
  std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4, 128);
  if (pattern == SurfacePattern::None) return out;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      const Texel t = pattern == SurfacePattern::AsphaltGrid ? asphalt(u, v) : concrete(u, v);
      uint8_t* px = &out[(static_cast<size_t>(y) * size + x) * 4];
      // Stored around half brightness: the shader tints by (2 × texel)², 1 on average.
      px[0] = byte(t.r * 0.5f / 0.45f);
      px[1] = byte(t.g * 0.5f / 0.45f);
      px[2] = byte(t.b * 0.5f / 0.45f);
      px[3] = byte(0.5f + t.roughnessShift);
    }
  return out;
}

}  // namespace cm::frontend
