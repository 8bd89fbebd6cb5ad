/*
 * Reduces points to a box of view tangents and solves for the lens that places that box, or the
 * camera's axis, in a screen area. The half height is settled before the centre, because the shift
 * scales with it.
 */
#include "platform/framing.h"

#include <algorithm>
#include <cmath>

namespace cm {

TangentBox tangentBox(const std::vector<Vec3>& world, Vec3 eye, Quat rotation, float nearest) {
  TangentBox b;
  const Quat back = rotation.inverse();
  for (Vec3 w : world) {
    const Vec3 p = back * (w - eye);
    // A tiny z would blow the tangents up and a negative one mirror them; if no point passes, the
    // box stays empty.
    if (p.z < nearest) continue;
    const float u = p.x / p.z, v = p.y / p.z;
    b.u0 = std::min(b.u0, u), b.u1 = std::max(b.u1, u);
    b.v0 = std::min(b.v0, v), b.v1 = std::max(b.v1, v);
  }
  return b;
}

// A 1 by 1 box on the full screen at aspect 2 and fill 1 needs 0.25 across and 0.5 up, so height
// binds at 0.5.
Lens fitLens(const TangentBox& box, const ScreenArea& area, float aspect, float fill) {
  const DeviceArea d(area);
  Lens lens;
  if (box.empty() || d.width() <= 0 || d.height() <= 0 || aspect <= 0) return lens;
  // Device units per tangent are 1 / halfHeight up and 1 / (halfHeight × aspect) across.
  lens.halfHeight = std::max(
      {(box.u1 - box.u0) / (aspect * fill * d.width()), (box.v1 - box.v0) / (fill * d.height()), 1e-4f});
  return centredOn(lens, box, area, aspect);
}

Lens aimedLens(float verticalDegrees, const ScreenArea& area, float aspect) {
  const DeviceArea d(area);
  Lens lens;
  if (d.width() <= 0 || d.height() <= 0 || aspect <= 0) return lens;
  const float areaAspect = aspect * d.width() / d.height();
  // The area's own half height in tangents, spread over its share of the screen.
  const float areaHalf = std::tan(framedFieldOfView(verticalDegrees, areaAspect) * kDeg2Rad * 0.5f);
  // An area half the screen high has d.height() 1, which doubles the half height.
  lens.halfHeight = areaHalf * 2 / d.height();
  lens.centreX = -lens.halfHeight * aspect * (d.x0 + d.x1) * 0.5f;
  lens.centreY = -lens.halfHeight * (d.y0 + d.y1) * 0.5f;
  return lens;
}

float roomFor(const TangentBox& box, float halfHeight, const ScreenArea& area, float aspect, float fill) {
  const DeviceArea d(area);
  if (box.empty()) return 1e30f;
  const float across = fill * d.width() * halfHeight * aspect, up = fill * d.height() * halfHeight;
  // The 1e-6 floor keeps a single-point box from dividing by zero.
  return std::min(across / std::max(box.u1 - box.u0, 1e-6f), up / std::max(box.v1 - box.v0, 1e-6f));
}

Lens centredOn(Lens lens, const TangentBox& box, const ScreenArea& area, float aspect) {
  const DeviceArea d(area);
  if (box.empty()) return lens;
  // Solves Lens::ndcX for the centre that puts the box's middle on the area's middle.
  lens.centreX = (box.u0 + box.u1) * 0.5f - lens.halfHeight * aspect * (d.x0 + d.x1) * 0.5f;
  lens.centreY = (box.v0 + box.v1) * 0.5f - lens.halfHeight * (d.y0 + d.y1) * 0.5f;
  return lens;
}

}  // namespace cm
