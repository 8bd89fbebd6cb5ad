// Debug drawing for the selected object: lines and wire spheres in a colour.
// The headless engine records the shapes so tests can read them.
#pragma once

#include <vector>

#include "platform/math.h"

namespace cm {

class DebugDraw {
 public:
  struct Line {
    Vec3 from, to;
    Color color;
  };
  struct Sphere {
    Vec3 center;
    float radius;
    Color color;
  };

  Color color;
  void drawLine(Vec3 from, Vec3 to) { lines.push_back({from, to, color}); }
  void drawWireSphere(Vec3 center, float radius) { spheres.push_back({center, radius, color}); }
  void clear() {
    lines.clear();
    spheres.clear();
  }

  std::vector<Line> lines;
  std::vector<Sphere> spheres;
};

}  // namespace cm
