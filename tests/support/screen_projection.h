// Where a world point appears in a picture taken through a camera: the
// pinhole projection, written out here so that picking tests do not lean on
// the engine's own ray maths.
#pragma once

#include <cmath>

#include "platform/camera.h"
#include "platform/node.h"

namespace cm::test {

struct ScreenPoint {
  float x = 0, y = 0;  // pixels from the top-left corner
  bool inView = false;
};

inline ScreenPoint project(const Camera& cam, Vec3 world, int width, int height) {
  const Vec3 p = cam.node().rotation().inverse() * (world - cam.node().position());
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  // The camera's lens (its field of view, or the framed one a framing
  // component gave it): its half height and where the screen's centre looks.
  const Lens lens = lensOf(&cam, aspect);
  ScreenPoint s;
  s.x = ((p.x / p.z - lens.centreX) / (lens.halfHeight * aspect) + 1) / 2 * static_cast<float>(width);
  s.y = (1 - (p.y / p.z - lens.centreY) / lens.halfHeight) / 2 * static_cast<float>(height);
  s.inView =
      p.z > 0 && s.x >= 0 && s.x < static_cast<float>(width) && s.y >= 0 && s.y < static_cast<float>(height);
  return s;
}

}  // namespace cm::test
