#include "frontend/render/sky_region.h"

#include <algorithm>
#include <cmath>

namespace cm::frontend {
namespace {

// The rays are looked at on a grid of points over the frame; the box then
// grows by one cell each way, which takes in the bit of a region that bulges
// past the points between them (the horizon's curve is gentle within a cell).
constexpr int kColumns = 16, kRows = 12;

int toPixels(int cell, int cells, int size) {
  return static_cast<int>(std::lround(static_cast<double>(cell) * size / cells));
}

}  // namespace

PixelBox skyRegion(const Mat4& inverseViewProj, Vec3 camera, int width, int height, float lowestUp) {
  int left = kColumns + 1, right = -1, bottom = kRows + 1, top = -1;
  for (int j = 0; j <= kRows; ++j)
    for (int i = 0; i <= kColumns; ++i) {
      const Vec3 ndc{-1.0f + 2.0f * static_cast<float>(i) / kColumns, -1.0f + 2.0f * static_cast<float>(j) / kRows,
                     1.0f};
      const Vec3 ray = inverseViewProj.transformPoint(ndc) - camera;
      const float reach = ray.length();
      if (!(reach > 0) || ray.y < lowestUp * reach) continue;
      left = std::min(left, i);
      right = std::max(right, i);
      bottom = std::min(bottom, j);
      top = std::max(top, j);
    }
  if (right < 0) return {};
  left = std::max(0, left - 1);
  bottom = std::max(0, bottom - 1);
  right = std::min(kColumns, right + 1);
  top = std::min(kRows, top + 1);
  PixelBox box;
  box.x = toPixels(left, kColumns, width);
  box.y = toPixels(bottom, kRows, height);
  box.width = toPixels(right, kColumns, width) - box.x;
  box.height = toPixels(top, kRows, height) - box.y;
  return box;
}

}  // namespace cm::frontend
