// The menu's controls flow in centred rows along the bottom: a group of
// controls stays on one row where it fits, and the rows read in order from
// the top, so a phone in portrait shows the cars, then the qualities, then Play.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/overlay/ui_layout.h"

namespace cm::frontend {
namespace {

// Each control's row, counted from the top, from the rectangles flowRow gives.
std::vector<int> rowsOf(const std::vector<UiRect>& rects) {
  std::vector<int> rows;
  int row = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    if (i > 0 && rects[i].y > rects[i - 1].y) ++row;
    rows.push_back(row);
  }
  return rows;
}

TEST(FlowRow, GroupsKeepToARowWhereTheyFitAndRowsReadFromTheTop) {
  // The menu at a phone's caption size: three car buttons, three qualities, Play.
  const std::vector<FlowItem> menu = {{52, 0}, {52, 0}, {90, 0}, {96, 1}, {130, 1}, {103, 1}, {52, 2}};
  struct Case {
    float width;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {1280, {0, 0, 0, 0, 0, 0, 0}},  // all on one row
      {620, {0, 0, 0, 0, 0, 0, 1}},   // Play would overflow: a row of its own
      {390, {0, 0, 0, 1, 1, 1, 2}},   // a phone in portrait: each group on its row
      {300,
       {0, 0, 0, 1, 1, 2, 3}},  // the qualities alone are too wide: they break inside, Play keeps its own row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const UiMetrics m = UiMetrics::of(c.width, 800);
    const std::vector<UiRect> rects = flowRow(m, menu, m.cell);
    EXPECT_EQ(rowsOf(rects), c.rows);
    // The last row sits on the bottom margin, every row is centred and on screen.
    EXPECT_FLOAT_EQ(rects.back().bottom(), 800 - m.margin);
    for (const UiRect& r : rects) {
      EXPECT_GE(r.x, m.margin - 0.01f);
      EXPECT_LE(r.x + r.w, c.width - m.margin + 0.01f);
    }
    const UiRect& first = rects.front();
    size_t last = 0;
    while (last + 1 < rects.size() && rects[last + 1].y == first.y) ++last;
    EXPECT_NEAR(first.x - 0, c.width - (rects[last].x + rects[last].w), 0.01f) << "the top row is centred";
  }
}

}  // namespace
}  // namespace cm::frontend
