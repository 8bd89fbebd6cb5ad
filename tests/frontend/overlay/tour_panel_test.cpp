// Where the tour's panel sits in the free band beside the parts a step frames.
#include "frontend/overlay/tour_panel.h"

#include <gtest/gtest.h>

namespace cm::frontend {
namespace {

TEST(TourPanelPlace, ThePanelTakesTheSideOfTheBandThatLeavesTheFramedPartsInView) {
  // A band from 200 to 600 px and a panel 150 px tall: at its top it spans
  // 200–350, at its bottom 450–600.
  struct Case {
    const char* what;
    UiRect framed;
    float top;
  };
  const Case cases[] = {
      {"nothing framed", {0, 0, -1, 0}, 200},
      {"parts low in the band", {100, 420, 80, 60}, 200},
      {"parts high in the band", {100, 230, 80, 60}, 450},
      {"parts across the middle, more of them above", {100, 300, 80, 180}, 450},
      {"parts across the middle, more of them below", {100, 330, 80, 250}, 200},
  };
  for (const Case& c : cases) EXPECT_EQ(tourPanelTop(200, 600, 150, c.framed), c.top) << c.what;
}

}  // namespace
}  // namespace cm::frontend
