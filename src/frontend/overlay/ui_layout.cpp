#include "frontend/overlay/ui_layout.h"

#include <algorithm>
#include <numeric>

namespace cm::frontend {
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
  m.scale = std::max(0.5f, std::min(width, height) / 720.0f);
  m.cell = std::max(kFingerSize, 68.0f * m.scale);
  // Where the cells stop shrinking, so does the text on them.
  m.textScale = m.cell / 68.0f;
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

UiRect controlRect(const UiMetrics& m, const ControlLayout& l) {
  const float p = m.pitch();
  // A control laid out less than a cell wide or tall still takes a finger:
  // it grows away from its anchor's edge.
  const float w = std::max(kFingerSize, l.width * p - m.gap), h = std::max(kFingerSize, l.height * p - m.gap);
  return anchoredRect(m, l.anchor, l.column * p, l.row * p, w, h);
}

std::vector<UiRect> anchoredRects(const UiMetrics& m, const std::vector<const ControlLayout*>& layouts) {
  // Nearest their edges first (the first row, then the first column): a
  // control further in gives way to one nearer the edge.
  std::vector<size_t> order(layouts.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const ControlLayout &la = *layouts[a], &lb = *layouts[b];
    return la.row != lb.row ? la.row < lb.row : la.column < lb.column;
  });
  std::vector<UiRect> out(layouts.size()), taken;
  std::vector<UiAnchor> takenAnchors;
  const float spacing = m.gap / 2;
  for (size_t i : order) {
    const ControlLayout& l = *layouts[i];
    UiRect r = controlRect(m, l);
    // On a narrow screen a row from one corner runs into the row from the
    // other (or off the screen): the control starts a row of its own at its
    // own edge, as text wraps.
    bool full = r.x < 0 || r.right() > m.width;
    for (size_t t = 0; t < taken.size() && !full; ++t)
      full = takenAnchors[t] != l.anchor && r.crowds(taken[t], spacing);
    if (full) {
      ControlLayout wrapped = l;
      wrapped.column = 0;
      r = controlRect(m, wrapped);
    }
    // A control grown to a finger's size, or wrapped, moves inwards past its neighbours.
    r = clearOf(r, taken, m, spacing);
    out[i] = r;
    taken.push_back(r);
    takenAnchors.push_back(l.anchor);
  }
  return out;
}

std::vector<UiRect> flowRow(const UiMetrics& m, const std::vector<FlowItem>& items, float height) {
  // Rows are filled in order; a group that still fits goes on the row whole,
  // one that does not starts the next row, and only a group wider than the
  // screen breaks inside. The rest of a broken group keeps its row to itself
  // (Play does not stand beside the last quality as if it were one). The rows
  // then read from the top down, the last one on the bottom margin.
  const float usable = m.width - 2 * m.margin;
  std::vector<std::pair<size_t, size_t>> rows;  // [first, last]
  float rowWidth = 0;
  bool rowEndsABrokenGroup = false;
  for (size_t i = 0; i < items.size(); ++i) {
    const bool groupStarts = i == 0 || items[i].group != items[i - 1].group;
    float groupWidth = items[i].width;
    for (size_t k = i + 1; groupStarts && k < items.size() && items[k].group == items[i].group; ++k)
      groupWidth += m.gap + items[k].width;
    const bool fits = rowWidth + m.gap + (groupStarts ? groupWidth : items[i].width) <= usable;
    const bool breaksGroup = !groupStarts && rowWidth + m.gap + items[i].width > usable;
    if (rows.empty() || (groupStarts && (!fits || rowEndsABrokenGroup) && rowWidth > 0) || breaksGroup) {
      rows.push_back({i, i});
      rowWidth = items[i].width;
      rowEndsABrokenGroup = breaksGroup;
    } else {
      rows.back().second = i;
      rowWidth += m.gap + items[i].width;
    }
  }
  std::vector<UiRect> out(items.size());
  float y = m.height - m.margin - height -
            static_cast<float>(rows.empty() ? 0 : rows.size() - 1) * (height + m.gap);
  for (const auto& [first, last] : rows) {
    float width = -m.gap;
    for (size_t i = first; i <= last; ++i) width += items[i].width + m.gap;
    float x = (m.width - width) / 2;
    for (size_t i = first; i <= last; ++i) {
      out[i] = UiRect{x, y, items[i].width, height};
      x += items[i].width + m.gap;
    }
    y += height + m.gap;
  }
  return out;
}

UiRect clearOf(UiRect r, const std::vector<UiRect>& taken, const UiMetrics& m, float spacing) {
  const bool down = r.y + r.h / 2 < m.height / 2;
  for (bool moved = true; moved;) {
    moved = false;
    for (const UiRect& t : taken)
      if (r.crowds(t, spacing)) {
        r.y = down ? t.bottom() + std::max(m.gap, spacing) : t.y - std::max(m.gap, spacing) - r.h;
        moved = true;
      }
  }
  return r;
}

UiRect dockedTopRight(float w, float h, float top, float width, const std::vector<UiRect>& taken,
                      float margin, float gap) {
  const UiRect docked{width - margin - w, top, w, h};
  UiRect r = docked;
  for (bool moved = true; moved && r.x >= 0;) {
    moved = false;
    for (const UiRect& t : taken)
      if (t.w > 0 && t.h > 0 && r.overlaps(t)) {
        r.x = t.x - gap - w;
        moved = true;
      }
  }
  return r.x >= 0 ? r : docked;
}

}  // namespace cm::frontend
