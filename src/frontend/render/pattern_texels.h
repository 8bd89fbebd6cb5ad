// Surface textures generated at start-up, nothing downloaded: asphalt grain
// with a grid of painted lines for the driving ground (it slides past as the
// car moves, showing speed and direction), and concrete floor tiles for the
// hall. Colour channels average 0.5: the square of twice the texel tints the
// shape's colour; alpha shifts the surface's roughness.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/render/materials.h"

namespace cm::frontend {

// RGBA texels, row by row, of a square tile `size` texels wide that repeats seamlessly.
std::vector<uint8_t> patternTexels(SurfacePattern pattern, int size);

}  // namespace cm::frontend
