#include "frontend/overlay/callouts.h"

#include <algorithm>
#include <cmath>

namespace cm::frontend {
namespace {

// Directions tried around a part, the diagonals first: a box above or below
// at a slant leaves the part itself and its neighbours in view.
constexpr float kDirections[][2] = {{1, -1}, {-1, -1}, {1, 1}, {-1, 1}, {0, -1}, {0, 1}, {1, 0}, {-1, 0}};
// How near a box may come to another named part's point, pixels.
constexpr float kPointClearance = 8;

// The box for a part at (x, y) pushed out along (dx, dy) by `reach`: its
// nearest corner or edge midpoint at that distance from the part.
UiRect boxAt(const CalloutWanted& c, float dx, float dy, float reach) {
  const float len = std::sqrt(dx * dx + dy * dy);
  const float px = c.x + dx / len * reach, py = c.y + dy / len * reach;
  const float bx = dx > 0 ? px : dx < 0 ? px - c.w : px - c.w / 2;
  const float by = dy > 0 ? py : dy < 0 ? py - c.h : py - c.h / 2;
  return {bx, by, c.w, c.h};
}

// Where a callout's leader line meets its box: the box's nearest point to the part.
void lineEnd(const Callout& c, float& x, float& y) {
  x = std::clamp(c.x, c.box.x, c.box.right());
  y = std::clamp(c.y, c.box.y, c.box.bottom());
}

// Whether the segment from (x0, y0) to (x1, y1) passes through the rectangle (sampled finely).
bool crosses(float x0, float y0, float x1, float y1, const UiRect& r) {
  const int steps = 24;
  for (int i = 1; i < steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    if (r.contains(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)) return true;
  }
  return false;
}

bool fits(const Callout& c, const std::vector<Callout>& placed, const std::vector<UiRect>& blocked,
          float spacing) {
  for (const UiRect& b : blocked)
    if (c.box.overlaps(b)) return false;
  float ex = 0, ey = 0;
  lineEnd(c, ex, ey);
  for (const Callout& p : placed) {
    float px = 0, py = 0;
    lineEnd(p, px, py);
    const UiRect point{p.x - kPointClearance, p.y - kPointClearance, 2 * kPointClearance,
                       2 * kPointClearance};
    if (c.box.crowds(p.box, spacing) || c.box.overlaps(point) || crosses(c.x, c.y, ex, ey, p.box) ||
        crosses(p.x, p.y, px, py, c.box))
      return false;
  }
  return true;
}

}  // namespace

std::vector<Callout> placeCallouts(const std::vector<CalloutWanted>& wanted, const UiRect& screen,
                                   const std::vector<UiRect>& blocked, float spacing, size_t most) {
  std::vector<Callout> placed;
  for (const CalloutWanted& c : wanted) {
    if (placed.size() >= most) break;
    // A part under a control or the cluster cannot be pointed at.
    if (!screen.contains(c.x, c.y) ||
        std::any_of(blocked.begin(), blocked.end(), [&](const UiRect& b) { return b.contains(c.x, c.y); }))
      continue;
    bool done = false;
    // Near first, then further out: short leader lines read best.
    for (float reach : {c.h * 0.9f, c.h * 1.8f, c.h * 3.0f}) {
      for (const auto& d : kDirections) {
        const Callout candidate{c.title, c.x, c.y, boxAt(c, d[0], d[1], reach)};
        if (!candidate.box.within(screen) || !fits(candidate, placed, blocked, spacing)) continue;
        placed.push_back(candidate);
        done = true;
        break;
      }
      if (done) break;
    }
  }
  return placed;
}

}  // namespace cm::frontend
