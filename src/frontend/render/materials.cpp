#include "frontend/render/materials.h"

#include <algorithm>

namespace cm::frontend {

MaterialLook materialLook(Shape::Material material) {
  using M = Shape::Material;
  switch (material) {
    case M::Default: return {0.6f, 0.0f, 0.0f};
    // Clear-coated paint: a sharp small highlight over a saturated colour.
    case M::Paint: return {0.25f, 0.0f, 0.0f};
    case M::Rubber: return {0.92f, 0.0f, 0.0f};
    // Machined steel: a bright, fairly sharp reflection; gear faces flash as they turn.
    case M::Steel: return {0.3f, 1.0f, 0.6f};
    case M::CastIron: return {0.7f, 0.85f, 0.25f};
    case M::Brass: return {0.35f, 1.0f, 0.5f};
    // The pattern textures repeat every 8 m (asphalt, with a 2 m grid) and 4 m (floor tiles).
    case M::Asphalt: return {0.85f, 0.0f, 0.0f, SurfacePattern::AsphaltGrid, 1.0f / 8.0f};
    case M::Concrete: return {0.75f, 0.0f, 0.0f, SurfacePattern::ConcreteTiles, 1.0f / 4.0f};
  }
  return {};
}

Color transmission(Color c) {
  const float a = std::clamp(c.a, 0.0f, 1.0f);
  return {1 - a * (1 - c.r), 1 - a * (1 - c.g), 1 - a * (1 - c.b), 1};
}

}  // namespace cm::frontend
