// Where on the screen the sky can show something of its own: the pixels whose
// view ray points above the horizon or just under it. Further down the sky is
// one flat colour, which the frame is cleared to, so the sky pass shades only
// the box this gives; a view of the ground alone shades no sky at all.
#pragma once

#include "frontend/render/mat4.h"

namespace cm::frontend {

struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;  // from the frame's lower left corner
  bool empty() const { return width <= 0 || height <= 0; }
};

// The box of a width × height frame holding every pixel whose view ray (from
// `camera` through the far plane of `inverseViewProj`) has a rising share of
// at least `lowestUp` (the sine of its elevation), give or take a little more.
PixelBox skyRegion(const Mat4& inverseViewProj, Vec3 camera, int width, int height, float lowestUp);

}  // namespace cm::frontend
