#include "frontend/overlay/callouts.h"

#include <cmath>

namespace cm::frontend {
namespace {

// Directions tried around a part, the diagonals first: a box above or below
// at a slant leaves the part itself and its neighbours in view.
constexpr float kDirections[][2] = {{1, -1}, {-1, -1}, {1, 1}, {-1, 1}, {0, -1}, {0, 1}, {1, 0}, {-1, 0}};

bool inside(const UiRect& r, const UiRect& screen) {
  return r.x >= screen.x && r.y >= screen.y && r.right() <= screen.right() && r.bottom() <= screen.bottom();
}

// The box for a part at (x, y) pushed out along (dx, dy) by `reach`: its
// nearest corner or edge midpoint at that distance from the part.
UiRect boxAt(const CalloutWanted& c, float dx, float dy, float reach) {
  const float len = std::sqrt(dx * dx + dy * dy);
  const float px = c.x + dx / len * reach, py = c.y + dy / len * reach;
  const float bx = dx > 0 ? px : dx < 0 ? px - c.w : px - c.w / 2;
  const float by = dy > 0 ? py : dy < 0 ? py - c.h : py - c.h / 2;
  return {bx, by, c.w, c.h};
}

}  // namespace

std::vector<Callout> placeCallouts(const std::vector<CalloutWanted>& wanted, const UiRect& screen,
                                   const std::vector<UiRect>& blocked, float spacing) {
  std::vector<Callout> placed;
  for (const CalloutWanted& c : wanted) {
    if (!screen.contains(c.x, c.y)) continue;
    bool done = false;
    // Near first, then further out: short leader lines read best.
    for (float reach : {c.h * 0.9f, c.h * 1.8f, c.h * 3.0f}) {
      for (const auto& d : kDirections) {
        const UiRect box = boxAt(c, d[0], d[1], reach);
        if (!inside(box, screen)) continue;
        bool clear = true;
        for (const UiRect& b : blocked) clear = clear && !box.overlaps(b);
        for (const Callout& p : placed) clear = clear && !box.crowds(p.box, spacing);
        if (!clear) continue;
        placed.push_back({c.title, c.x, c.y, box});
        done = true;
        break;
      }
      if (done) break;
    }
  }
  return placed;
}

}  // namespace cm::frontend
