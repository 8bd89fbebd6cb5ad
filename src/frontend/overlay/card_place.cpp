#include "frontend/overlay/card_place.h"

#include <algorithm>
#include <cmath>

#include "frontend/overlay/free_view.h"

namespace cm::frontend {
namespace {

UiRect grown(const UiRect& r, float by) {
  return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

bool clearOf(const UiRect& r, const std::vector<UiRect>& blocks) {
  for (const UiRect& b : blocks)
    if (b.w > 0 && b.h > 0 && r.overlaps(b)) return false;
  return true;
}

// A w × h card in the free rectangle `room`, pushed to the side of it away from
// the part's centre (to its top right without a part).
UiRect inRoom(const UiRect& room, float w, float h, const UiRect& part) {
  const bool hasPart = part.w > 0 && part.h > 0;
  const float px = part.x + part.w / 2, py = part.y + part.h / 2;
  const bool right = !hasPart || px < room.x + room.w / 2;
  const bool top = hasPart && py > room.y + room.h / 2;
  return {right ? room.right() - w : room.x, top || !hasPart ? room.y : room.bottom() - h, w, h};
}

// How good a place is, other things equal: far from the part's centre, or near
// the screen's top right without a part.
float remoteness(const UiRect& r, const UiRect& part, const UiRect& screen) {
  const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  if (part.w <= 0 || part.h <= 0) return -std::hypot(screen.right() - r.right(), r.y - screen.y);
  return std::hypot(cx - (part.x + part.w / 2), cy - (part.y + part.h / 2));
}

float overlapArea(const UiRect& a, const UiRect& b) {
  const UiRect both = a.clippedTo(b);
  return both.w * both.h;
}

}  // namespace

CardPlace placeCard(const UiRect& screen, const CardWish& wish, const UiRect& seen,
                    const std::vector<UiRect>& taken, const std::optional<CardPlace>& last) {
  const float s = wish.spacing;
  const UiRect area{screen.x + s, screen.y + s, screen.w - 2 * s, screen.h - 2 * s};
  // Only the part's box within the screen counts (a wheel half off it).
  const UiRect part = seen.clippedTo(screen);
  std::vector<UiRect> blocks;
  for (const UiRect& t : taken) blocks.push_back(grown(t, s));
  std::vector<UiRect> blocksAndPart = blocks;
  if (part.w > 0) blocksAndPart.push_back(grown(part, s));

  const float width = std::min(wish.width, area.w);
  const float minWidth = std::min(wish.minWidth, width);
  // The card's text wraps onto more lines in a narrower card.
  auto heightAt = [&](float w) { return wish.titleHeight + (wish.height - wish.titleHeight) * width / w; };

  if (last && !last->docked) {
    const UiRect kept{last->rect.x, last->rect.y, width, wish.height};
    if (kept.within(area) && clearOf(kept, blocksAndPart)) return {kept, false};
  }

  const std::vector<UiRect> rooms = freeRects(area, blocksAndPart, minWidth, wish.titleHeight);
  // The whole card where it fits, farthest from the part; else the most of it
  // that fits; else its title bar.
  std::optional<UiRect> whole, cut, docked;
  float wholeScore = -1e30f, cutArea = 0, cutScore = -1e30f, dockedScore = -1e30f;
  for (const UiRect& room : rooms) {
    const float w = std::min(width, room.w);
    if (w < minWidth) continue;
    const float h = heightAt(w);
    if (w >= width && h <= room.h) {
      const UiRect r = inRoom(room, w, h, part);
      if (const float score = remoteness(r, part, screen); score > wholeScore) whole = r, wholeScore = score;
    } else if (std::min(h, room.h) >= wish.minHeight) {
      const UiRect r = inRoom(room, w, std::min(h, room.h), part);
      const float score = remoteness(r, part, screen);
      if (r.w * r.h > cutArea || (r.w * r.h == cutArea && score > cutScore))
        cut = r, cutArea = r.w * r.h, cutScore = score;
    }
    if (wish.titleHeight <= room.h) {
      const UiRect r = inRoom(room, w, wish.titleHeight, part);
      if (const float score = remoteness(r, part, screen); score > dockedScore)
        docked = r, dockedScore = score;
    }
  }
  if (whole) return {*whole, false};
  if (cut) return {*cut, false};
  if (docked) return {*docked, true};

  // Nowhere clear of the part: its title bar where it covers the least of it.
  CardPlace best{{area.right() - width, area.y, width, wish.titleHeight}, true};
  float least = 1e30f;
  for (const UiRect& room : freeRects(area, blocks, minWidth, wish.titleHeight)) {
    const float w = std::min(width, room.w);
    if (w < minWidth || room.h < wish.titleHeight) continue;
    for (const UiRect& r :
         {UiRect{room.x, room.y, w, wish.titleHeight}, UiRect{room.right() - w, room.y, w, wish.titleHeight},
          UiRect{room.x, room.bottom() - wish.titleHeight, w, wish.titleHeight},
          UiRect{room.right() - w, room.bottom() - wish.titleHeight, w, wish.titleHeight}})
      if (const float covered = overlapArea(r, part); covered < least) best.rect = r, least = covered;
  }
  return best;
}

}  // namespace cm::frontend
