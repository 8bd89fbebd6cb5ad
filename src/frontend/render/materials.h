// How each material of a Shape reads on screen: roughness and metalness of
// its surface, how strongly its edges catch a rim of sky light, and which
// generated surface pattern it carries. The shape's colour tints all of it.
#pragma once

#include "platform/shape.h"

namespace cm::frontend {

enum class SurfacePattern { None = 0, AsphaltGrid = 1, ConcreteTiles = 2 };

struct MaterialLook {
  float roughness = 0.6f;
  float metalness = 0.0f;
  float rim = 0.0f;
  SurfacePattern pattern = SurfacePattern::None;
  float patternScale = 1.0f;  // pattern repeats per metre
};

MaterialLook materialLook(Shape::Material material);

// The colour a transparent shape of `color` lets through, as tinted glass:
// white at alpha 0, the colour itself at alpha 1.
Color transmission(Color color);

}  // namespace cm::frontend
