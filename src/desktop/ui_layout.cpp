/*
 * Works out where overlay items go, in logical pixels with y growing downward. UiMetrics::of
 * derives the sizes from the window, controlRect maps a control's grid place through anchoredRect,
 * flowRow fills centred rows, and clearOf shifts a rectangle off those already taken. Nothing is
 * remembered between calls.
 */
#include "desktop/ui_layout.h"

#include <algorithm>

namespace cm::desktop {
namespace {

enum class Side { Start, Middle, End };

Side horizontal(UiAnchor a) {
  switch (a) {
    case UiAnchor::TopLeft:
    case UiAnchor::Left:
    case UiAnchor::BottomLeft: return Side::Start;
    case UiAnchor::TopRight:
    case UiAnchor::Right:
    case UiAnchor::BottomRight: return Side::End;
    default: return Side::Middle;
  }
}

// Auto counts as the top row here but falls to Middle in horizontal(), so it means top centre.
Side vertical(UiAnchor a) {
  switch (a) {
    case UiAnchor::TopLeft:
    case UiAnchor::Top:
    case UiAnchor::TopRight:
    case UiAnchor::Auto: return Side::Start;
    case UiAnchor::BottomLeft:
    case UiAnchor::Bottom:
    case UiAnchor::BottomRight: return Side::End;
    default: return Side::Middle;
  }
}

// At the end side the offset runs inward: extent 1000, margin 14, offset 20 and size 100 give 1000
// - 14 - 20 - 100 = 866.
float place(Side side, float extent, float startMargin, float endMargin, float offset, float size) {
  switch (side) {
    case Side::Start: return startMargin + offset;
    case Side::End: return extent - endMargin - offset - size;
    default: return (extent - size) / 2 + offset;
  }
}

}  // namespace

UiMetrics UiMetrics::of(float width, float height) {
  UiMetrics m;
  m.width = width;
  m.height = height;
  // A shorter side of 720 gives scale 1 and 1080 gives 1.5; below 360 it stays at 0.5.
  m.scale = std::max(0.5f, std::min(width, height) / 720.0f);
  // Never below 52 logical pixels: a finger's 9 mm with some slack.
  m.cell = std::max(52.0f, 68.0f * m.scale);
  m.gap = std::max(8.0f, 10.0f * m.scale);
  m.margin = std::max(10.0f, 14.0f * m.scale);
  m.topMargin = m.margin + 16.0f * m.scale;
  return m;
}

UiRect anchoredRect(const UiMetrics& m, UiAnchor anchor, float offsetX, float offsetY, float w, float h) {
  UiRect r;
  r.w = w;
  r.h = h;
  r.x = place(horizontal(anchor), m.width, m.margin, m.margin, offsetX, w);
  // In the middle row a positive offset moves up, as it does from the bottom edge.
  const Side v = vertical(anchor);
  r.y = place(v, m.height, m.topMargin, m.margin, v == Side::Middle ? -offsetY : offsetY, h);
  return r;
}

// Taking one gap off the span keeps neighbouring controls a gap apart.
UiRect controlRect(const UiMetrics& m, const ControlLayout& l) {
  const float p = m.pitch();
  return anchoredRect(m, l.anchor, l.column * p, l.row * p, l.width * p - m.gap, l.height * p - m.gap);
}

// Fills rows greedily from the bottom up, so the first items are lowest. With 300 usable and gap
// 10, widths 100, 150, 120 put two in the bottom row (260) and the third above, since 390 is too
// wide.
std::vector<UiRect> flowRow(const UiMetrics& m, const std::vector<float>& widths, float height) {
  std::vector<UiRect> out(widths.size());
  const float usable = m.width - 2 * m.margin;
  size_t first = 0;
  float y = m.height - m.margin - height;
  while (first < widths.size()) {
    size_t last = first;
    // The first item is taken unchecked, so one wider than the window still gets a row and the
    // loop advances.
    float rowWidth = widths[first];
    while (last + 1 < widths.size() && rowWidth + m.gap + widths[last + 1] <= usable)
      rowWidth += m.gap + widths[++last];
    float x = (m.width - rowWidth) / 2;
    for (size_t i = first; i <= last; ++i) {
      out[i] = UiRect{x, y, widths[i], height};
      x += widths[i] + m.gap;
    }
    first = last + 1;
    y -= height + m.gap;
  }
  return out;
}

UiRect clearOf(UiRect r, const std::vector<UiRect>& taken, const UiMetrics& m) {
  // Chosen once, so that successive moves cannot undo each other.
  const bool down = r.y + r.h / 2 < m.height / 2;
  // A move can land on a rectangle tested earlier, so the scan repeats until a whole pass moves
  // nothing.
  for (bool moved = true; moved;) {
    moved = false;
    for (const UiRect& t : taken)
      if (r.overlaps(t)) {
        r.y = down ? t.bottom() + m.gap : t.y - m.gap - r.h;
        moved = true;
      }
  }
  return r;
}

}  // namespace cm::desktop
