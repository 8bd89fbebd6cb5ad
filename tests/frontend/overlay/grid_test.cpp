// The overlay's grid on screens of every shape: the cells and captions, a
// control that runs into the other corner's row, and the instrument cluster's
// size, with the numbers a phone or a desktop gets.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/overlay/instrument_cluster.h"
#include "frontend/overlay/ui_layout.h"

namespace cm::frontend {
namespace {

// Cells shrink with the screen down to a finger's 52 pixels and no further;
// captions shrink only as far as the cells do.
TEST(UiGrid, CellsAndCaptionsShrinkWithTheScreenDownToAFinger) {
  struct Case {
    float width, height;
    float scale, cell, textScale;
  };
  const Case cases[] = {
      {1280, 720, 1, 68, 1},
      {1920, 1080, 1.5f, 102, 1.5f},
      {360, 640, 0.5f, 52, 52.0f / 68},
      {390, 844, 390.0f / 720, 52, 52.0f / 68},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    const UiMetrics m = UiMetrics::of(c.width, c.height);
    EXPECT_FLOAT_EQ(m.scale, c.scale);
    EXPECT_FLOAT_EQ(m.cell, c.cell);
    EXPECT_FLOAT_EQ(m.textScale, c.textScale);
  }
}

// On a 360-pixel phone the second of two wide controls from the bottom-left
// corner runs into the one from the bottom right: it starts a row of its own
// at its own edge, above the first, instead of being pushed up where it was.
TEST(UiGrid, AControlRunningIntoTheOtherCornersRowStartsARowAtItsOwnEdge) {
  const UiMetrics m = UiMetrics::of(360, 640);  // cells 52, gaps 8, margins 10: a pitch of 60
  ControlLayout first, second, other;
  first.anchor = second.anchor = UiAnchor::BottomLeft;
  other.anchor = UiAnchor::BottomRight;
  first.width = second.width = other.width = 2;  // 112 pixels
  second.column = 2;                             // 130 to 242, into the other's 238 to 350
  const std::vector<UiRect> r = anchoredRects(m, {&first, &second, &other});
  EXPECT_EQ(r[0].x, 10);
  EXPECT_EQ(r[2].x, 238);
  EXPECT_EQ(r[2].y, r[0].y) << "the other corner's control keeps its place";
  EXPECT_EQ(r[1].x, 10) << "at its own edge";
  EXPECT_EQ(r[1].y, r[0].y - 60) << "a row above the first";
}

// The cluster (520 x 200 units) is scaled with the screen, except on a phone
// held upright at 2:1 or taller, where it grows towards the screen's width
// (between the margins) up to 0.8 of its design size.
TEST(UiGrid, TheClusterGrowsTowardsTheWidthOnlyOnTallPhones) {
  ScreenCanvas cluster;
  cluster.width = 520;
  cluster.height = 200;
  struct Case {
    float width, height;
    float panelWidth;
  };
  const Case cases[] = {
      {1280, 720, 520},  // scale 1
      {360, 640, 260},   // 16:9 upright: its scale of 0.5, no room to grow
      {390, 844, 370},   // 2.16:1: the width between the 10-pixel margins
      {500, 1100, 416},  // 2.2:1 with room to spare: 0.8 of 520
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    const UiRect r = canvasRect(cluster, UiMetrics::of(c.width, c.height), {});
    EXPECT_NEAR(r.w, c.panelWidth, 0.01f);
    EXPECT_NEAR(r.h, c.panelWidth * 200 / 520, 0.01f);
    EXPECT_NEAR(r.x + r.w / 2, c.width / 2, 0.01f) << "centred at the bottom";
  }
}

// A window docked at the top right of an 844-pixel-wide screen (a phone on
// its side) moves left past what it would cover further down, and stays
// docked when nothing is there or no place on the screen is clear.
TEST(UiGrid, AWindowDockedTopRightMovesLeftPastWhatItWouldCover) {
  const UiRect gearUp{680, 178, 76, 52}, pedal{770, 196, 64, 184};
  struct Case {
    const char* what;
    std::vector<UiRect> taken;
    float x;
  };
  const Case cases[] = {
      {"nothing below", {}, 844 - 10 - 285},
      {"gear button and pedal below", {gearUp, pedal}, 680 - 8 - 285},
      {"a strip across the screen", {{0, 200, 844, 20}}, 844 - 10 - 285},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UiRect r = dockedTopRight(285, 142, 78, 844, c.taken, 10, 8);
    EXPECT_FLOAT_EQ(r.x, c.x);
    EXPECT_FLOAT_EQ(r.y, 78);
  }
}

}  // namespace
}  // namespace cm::frontend
