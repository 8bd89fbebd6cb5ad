// Where the overlay puts things, in window logical pixels (origin top left).
// Controls sit in a grid of finger-sized cells anchored to the screen's
// corners and edges; the grid scales with the screen's shorter side, so a
// phone in portrait and a tablet in landscape both get cells of at least
// 9 mm (about 48 logical pixels), and no control is smaller than that on
// either side.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace cm::frontend {

// The smallest side of a control: a finger's 9 mm with some slack.
constexpr float kFingerSize = 52;

struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  // Whether the two come closer than `spacing` (overlapping included).
  bool crowds(const UiRect& o, float spacing) const {
    return x < o.x + o.w + spacing && o.x < x + w + spacing && y < o.y + o.h + spacing &&
           o.y < y + h + spacing;
  }
  bool overlaps(const UiRect& o) const { return crowds(o, 0); }
  float right() const { return x + w; }
  float bottom() const { return y + h; }
  bool within(const UiRect& area) const {
    return x >= area.x && y >= area.y && right() <= area.right() && bottom() <= area.bottom();
  }
  // The part of this rectangle inside `o`; empty where they do not overlap.
  UiRect clippedTo(const UiRect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(right(), o.right()), y1 = std::min(bottom(), o.bottom());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

// Something drawn outside the overlay's own lists (the inspector's windows and
// its toggle), for the layout report: `on` is a toggle's state, -1 for none.
struct ReportedRect {
  std::string label;
  std::string kind;
  UiRect rect;
  int on = -1;
  std::string fields = {};  // further JSON fields, written as they stand (", \"x\": 1")
};

struct UiMetrics {
  float width = 0, height = 0;  // the window
  float scale = 1;              // the screen's shorter side / 720
  float textScale = 1;          // for captions: the scale, but as large as the cells on a phone
  float cell = 0;               // side of one control cell
  float gap = 0;                // space between cells
  float margin = 0;             // from the screen's edges
  float topMargin = 0;          // leaves a strip for the small corner labels
  float pitch() const { return cell + gap; }
  static UiMetrics of(float width, float height);
};

// A rectangle of `size` placed at `anchor` with the window's margins; `offset`
// moves it inwards from a corner or edge (x from the left or right, y from the
// top or bottom), or from the centre along the axis the anchor centres on.
UiRect anchoredRect(const UiMetrics& m, UiAnchor anchor, float offsetX, float offsetY, float w, float h);

// The rectangle of a control with layout `l`, at least a finger wide and
// tall; Auto controls get none here (they flow in a row along the bottom,
// see flowRow).
UiRect controlRect(const UiMetrics& m, const ControlLayout& l);

// The rectangles of anchored controls, in the order given, kept apart on a
// narrow screen: see the definition.
std::vector<UiRect> anchoredRects(const UiMetrics& m, const std::vector<const ControlLayout*>& layouts);

// A control that flows along the bottom: its width, and the group it keeps
// to a row with (consecutive controls of the same `group`).
struct FlowItem {
  float width = 0;
  float group = 0;
};
// Lays `items` out in centred rows along the bottom edge, wrapping when a row
// is full, between groups where it can; the rows read in order from the top.
std::vector<UiRect> flowRow(const UiMetrics& m, const std::vector<FlowItem>& items, float height);

// Moves `r` up (towards the top of the screen) until it overlaps none of `taken`
// and stays `spacing` away from them, or down when it starts in the top half.
UiRect clearOf(UiRect r, const std::vector<UiRect>& taken, const UiMetrics& m, float spacing = 0);

// A window `w` × `h` docked at the top right of a `width`-wide screen, `margin`
// in from its right edge, its top at `top`. Where it would cover something
// of `taken` further down (a phone on its side has its gear and pedal
// controls under the top right corner), it moves left past that, `gap` clear,
// as far as it must; if no place on the screen is clear, it stays docked.
UiRect dockedTopRight(float w, float h, float top, float width, const std::vector<UiRect>& taken,
                      float margin, float gap);

}  // namespace cm::frontend
