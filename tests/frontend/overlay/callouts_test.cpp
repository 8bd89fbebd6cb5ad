// Greedy callout placement: boxes stay on the screen, off the blocked areas
// and apart; crowded parts take the next free spot round them; a part with
// no room left goes without a name rather than covering a control.
#include "frontend/overlay/callouts.h"

#include <gtest/gtest.h>

namespace cm::frontend {
namespace {

CalloutWanted part(const char* title, float x, float y) {
  return {title, x, y, 120, 48};
}

void expectApart(const std::vector<Callout>& placed, const UiRect& screen,
                 const std::vector<UiRect>& blocked) {
  for (size_t i = 0; i < placed.size(); ++i) {
    const UiRect& b = placed[i].box;
    EXPECT_TRUE(b.x >= screen.x && b.y >= screen.y && b.right() <= screen.right() &&
                b.bottom() <= screen.bottom())
        << placed[i].title;
    for (const UiRect& k : blocked) EXPECT_FALSE(b.overlaps(k)) << placed[i].title;
    for (size_t j = 0; j < placed.size(); ++j) {
      if (j == i) continue;
      EXPECT_FALSE(b.crowds(placed[j].box, 4)) << placed[i].title << " and " << placed[j].title;
      EXPECT_FALSE(b.contains(placed[j].x, placed[j].y)) << placed[i].title << " covers " << placed[j].title;
    }
  }
}

TEST(Callouts, CrowdedPartsGetBoxesApartAndClearOfTheControls) {
  const UiRect screen{0, 0, 844, 390};
  const std::vector<UiRect> blocked = {{0, 250, 200, 140}, {300, 260, 260, 130}, {700, 0, 144, 390}};
  // Ten parts within a hand's width of each other, as a gearbox's are.
  std::vector<CalloutWanted> wanted;
  const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
  for (int i = 0; i < 10; ++i) wanted.push_back(part(names[i], 380 + 12.0f * i, 160 + (i % 2) * 10.0f));
  const std::vector<Callout> placed = placeCallouts(wanted, screen, blocked, 4);
  EXPECT_GE(placed.size(), 4u);
  EXPECT_EQ(placed.front().title, "A") << "the first part gets the first spot";
  expectApart(placed, screen, blocked);
  for (const Callout& c : placed) EXPECT_GE(c.box.h, 44) << "finger-sized";
}

TEST(Callouts, NoRoomNoName) {
  const UiRect screen{0, 0, 400, 300};
  // Everything but a strip too narrow for a box is taken.
  const std::vector<UiRect> blocked = {{0, 0, 400, 140}, {0, 170, 400, 130}};
  const std::vector<Callout> placed = placeCallouts({part("gear", 200, 155)}, screen, blocked, 4);
  EXPECT_TRUE(placed.empty());
  // Off screen or under a control: no name either.
  EXPECT_TRUE(placeCallouts({part("shaft", -20, 50)}, screen, {}, 4).empty());
  EXPECT_TRUE(placeCallouts({part("wheel", 200, 250)}, screen, {{150, 220, 100, 60}}, 4).empty());
  // Room for both, but only one asked for.
  EXPECT_EQ(placeCallouts({part("gear", 100, 150), part("shaft", 300, 150)}, screen, {}, 4, 1).size(), 1u);
}

}  // namespace
}  // namespace cm::frontend
