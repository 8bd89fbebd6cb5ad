// Lenses that put the mechanism into the free part of the screen (the area
// the controls, instruments and banner leave; Screen::freeView).
#pragma once

#include <vector>

#include "platform/camera.h"
#include "platform/math.h"
#include "platform/screen.h"

namespace cm {

// What points look like from an eye: the smallest box of their tangents
// (x / z, y / z in the eye's space) that holds them all. Points nearer than
// `nearest` in front of the eye, or behind it, are left out.
struct TangentBox {
  float u0 = 1e30f, v0 = 1e30f, u1 = -1e30f, v1 = -1e30f;
  bool empty() const { return u0 > u1; }
};
TangentBox tangentBox(const std::vector<Vec3>& world, Vec3 eye, Quat rotation, float nearest = 0.05f);

// Device coordinates of an area: x from -1 (left) to 1, y from -1 (bottom) to 1.
struct DeviceArea {
  float x0, y0, x1, y1;
  explicit DeviceArea(const ScreenArea& a)
      : x0(2 * a.left - 1), y0(1 - 2 * a.bottom), x1(2 * a.right - 1), y1(1 - 2 * a.top) {}
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
};

// The lens that shows the box as large as it goes in `area`, taking `fill`
// of the area's width or of its height, whichever binds, centred in it. The
// eye stays where it is: only the field of view and its shift change.
Lens fitLens(const TangentBox& box, const ScreenArea& area, float aspect, float fill);

// A lens of `verticalDegrees` across the area's height (widened on a narrow
// area as framedFieldOfView widens a narrow screen's), whose axis meets the
// screen at the area's centre.
Lens aimedLens(float verticalDegrees, const ScreenArea& area, float aspect);

// How many times larger `box` could be and still take no more than `fill`
// of the area through a lens of this half height, once centred in the area:
// 1 when it just fits, above 1 with room to spare, below when it overflows.
float roomFor(const TangentBox& box, float halfHeight, const ScreenArea& area, float aspect, float fill);

// `lens` shifted so that the box's centre lands on the area's centre.
Lens centredOn(Lens lens, const TangentBox& box, const ScreenArea& area, float aspect);

}  // namespace cm
