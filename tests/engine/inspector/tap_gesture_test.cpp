// Taps and drags on the 3D view: a quick press that stays put is a tap the
// scene never sees; one that wanders is handed to the scene as a drag from
// where it crossed the slop; presses on controls and second fingers pass.
#include "engine/inspector/tap_gesture.h"

#include <gtest/gtest.h>

namespace cm {
namespace {

using V = TapGesture::Verdict;

TEST(TapGesture, QuickStillPressIsATapHeldFromTheScene) {
  TapGesture g;
  EXPECT_EQ(g.press(1, 100, 200, 5.0f, false), V::Hold);
  EXPECT_EQ(g.move(1, 106, 205), V::Hold) << "within the slop";
  EXPECT_EQ(g.release(1, 5.3f), V::Hold);
  const std::optional<TapGesture::Tap> tap = g.takeTap();
  ASSERT_TRUE(tap);
  EXPECT_EQ(tap->x, 100);
  EXPECT_EQ(tap->y, 200);
  EXPECT_FALSE(g.takeTap()) << "taken once";
}

TEST(TapGesture, WanderingPressBecomesADragAndLongPressIsNoTap) {
  TapGesture g;
  g.press(-1, 100, 100, 0, false);
  EXPECT_EQ(g.move(-1, 111, 100), V::Replay);
  EXPECT_EQ(g.move(-1, 150, 100), V::Pass) << "the drag goes on in the scene";
  EXPECT_EQ(g.release(-1, 0.1f), V::Pass);
  EXPECT_FALSE(g.takeTap());

  g.press(-1, 100, 100, 0, false);
  EXPECT_EQ(g.release(-1, TapGesture::kMaxSeconds + 0.1f), V::Hold);
  EXPECT_FALSE(g.takeTap());
}

TEST(TapGesture, ControlsAndOtherPointersPass) {
  TapGesture g;
  EXPECT_EQ(g.press(1, 10, 10, 0, true), V::Pass);
  EXPECT_FALSE(g.holding());
  EXPECT_EQ(g.release(1, 0.1f), V::Pass);
  g.press(1, 10, 10, 0, false);
  EXPECT_EQ(g.press(2, 300, 300, 0, false), V::Pass) << "a second finger";
  EXPECT_EQ(g.move(2, 400, 300), V::Pass);
  EXPECT_EQ(g.release(2, 0.1f), V::Pass);
  EXPECT_EQ(g.release(1, 0.1f), V::Hold);
  EXPECT_TRUE(g.takeTap());
}

}  // namespace
}  // namespace cm
