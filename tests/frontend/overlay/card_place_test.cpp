// Where a part's card goes: never over the part, the controls or the cluster.
#include "frontend/overlay/card_place.h"

#include <gtest/gtest.h>

namespace cm::frontend {
namespace {

// Feeds the failure messages only, as "x,y wxh"; no check depends on its format.
std::string text(const UiRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
         std::to_string(r.h);
}

TEST(CardPlace, TheCardTakesTheFreeRoomAwayFromThePartAndNeverCoversControls) {
  // A 1000 × 600 screen: a row of controls along the top, a cluster at the
  // bottom's middle, controls at the bottom corners. The card wants 300 × 200.
  const UiRect screen{0, 0, 1000, 600};
  // Between the top row and the cluster lies a band from y 60 to 460; above each bottom corner the
  // free room reaches down to y 480.
  const std::vector<UiRect> taken = {
      {0, 0, 1000, 60}, {300, 460, 400, 140}, {0, 480, 120, 120}, {880, 480, 120, 120}};
  CardWish wish;
  wish.width = 300;
  wish.height = 200;
  // Each value names a region or a property rather than exact coordinates, so most cases allow the
  // placement some freedom inside the free room.
  enum class Expect { RightHalf, LeftHalf, BelowPart, AbovePart, TopRight, Kept, CutShort, Docked };
  struct Case {
    const char* what;
    UiRect part;
    // An empty optional stands for a first placement, with no earlier card to hold on to.
    std::optional<CardPlace> last;
    Expect expect;
  };
  // Spans 40 to 340 across and 200 to 400 down: clear of a part starting at x 820, but over one at
  // 100 to 220 across and 250 to 370 down.
  const CardPlace leftMiddle{{40, 200, 300, 200}, false};
  const Case cases[] = {
      {"a part at the left", {60, 200, 120, 120}, {}, Expect::RightHalf},
      {"a part at the right", {820, 200, 120, 120}, {}, Expect::LeftHalf},
      {"a wide part at the top", {100, 70, 800, 120}, {}, Expect::BelowPart},
      {"a wide part at the bottom", {100, 330, 800, 120}, {}, Expect::AbovePart},
      {"a part half off the screen's left edge", {-200, 150, 320, 200}, {}, Expect::RightHalf},
      {"no part in sight", {0, 0, 0, 0}, {}, Expect::TopRight},
      {"last frame's place, still clear of the part", {820, 200, 120, 120}, leftMiddle, Expect::Kept},
      {"last frame's place, now over the part", {100, 250, 120, 120}, leftMiddle, Expect::RightHalf},
      {"a part leaving rooms under 200 px tall", {10, 60, 980, 240}, {}, Expect::CutShort},
      {"a part filling the view but a strip", {10, 60, 980, 320}, {}, Expect::Docked},
  };
  for (const Case& c : cases) {
    const CardPlace p = placeCard(screen, wish, c.part, taken, c.last);
    const UiRect& r = p.rect;
    SCOPED_TRACE(std::string(c.what) + ": card at " + text(r));
    // These checks run for every case, so a card that is cut short or docked must also stay clear
    // of the controls and the part.
    for (const UiRect& t : taken) EXPECT_FALSE(r.overlaps(t)) << "over " << text(t);
    EXPECT_FALSE(r.overlaps(c.part)) << "over the part";
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.right() <= 1000 && r.bottom() <= 600) << "off the screen";
    EXPECT_EQ(p.docked, c.expect == Expect::Docked);
    const bool whole = r.w == 300 && r.h == 200;
    switch (c.expect) {
      case Expect::RightHalf: EXPECT_TRUE(whole && r.x >= 500); break;
      case Expect::LeftHalf: EXPECT_TRUE(whole && r.right() <= 500); break;
      case Expect::BelowPart: EXPECT_TRUE(whole && r.y >= c.part.bottom()); break;
      case Expect::AbovePart: EXPECT_TRUE(whole && r.bottom() <= c.part.y); break;
      // 992 is the screen's right edge less 8, and 68 is the top row's bottom edge at 60 plus 8.
      case Expect::TopRight: EXPECT_TRUE(whole && r.right() == 992 && r.y == 68); break;
      case Expect::Kept: EXPECT_TRUE(r.x == 40 && r.y == 200 && whole); break;
      // The part ends at y 300, which leaves 160 px above the cluster and 180 px above the corner
      // controls, both short of the wished 200.
      case Expect::CutShort: EXPECT_TRUE(r.w >= 200 && r.h >= 150 && r.h < 200); break;
      // Below this part, ending at y 380, only 80 px remain above the cluster and 100 px above the
      // corners, so just the title bar is shown.
      case Expect::Docked: EXPECT_EQ(r.h, wish.titleHeight); break;
    }
  }
}

// With no room clear of the part, the docked card covers as little of it as it can.
TEST(CardPlace, WithNoRoomBesideThePartTheDockedCardCoversTheLeastOfIt) {
  CardWish wish;
  wish.width = 300;
  // Spans the full width down to the bottom edge, leaving free only the 40 px strip between y 60
  // and 100.
  const UiRect part{0, 100, 1000, 500};
  const CardPlace p = placeCard({0, 0, 1000, 600}, wish, part, {{0, 0, 1000, 60}});
  EXPECT_TRUE(p.docked);
  // Starting 8 px under the controls puts the first 32 px of the bar above the part; any lower
  // start would cover more of it.
  EXPECT_EQ(p.rect.y, 68) << "in the strip above the part, over its top edge only";
}

}  // namespace
}  // namespace cm::frontend
