// Taps and drags on the 3D view: a quick press that stays put is a tap the
// scene never sees; one that wanders is handed to the scene as a drag from
// where it crossed the slop; presses on controls pass; a second finger on the
// view hands the held press to the scene with it.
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

TEST(TapGesture, ControlsPassAndLeaveAHeldPressAlone) {
  TapGesture g;
  EXPECT_EQ(g.press(1, 10, 10, 0, true), V::Pass);
  EXPECT_FALSE(g.holding());
  EXPECT_EQ(g.release(1, 0.1f), V::Pass);
  g.press(1, 10, 10, 0, false);
  EXPECT_EQ(g.press(2, 300, 300, 0, true), V::Pass) << "a second finger on a control";
  EXPECT_EQ(g.move(2, 300, 340), V::Pass) << "a thumb sliding along a pedal is no drag of the held press";
  EXPECT_EQ(g.release(2, 0.1f), V::Pass);
  EXPECT_EQ(g.release(1, 0.1f), V::Hold);
  EXPECT_TRUE(g.takeTap());
}

TEST(TapGesture, SecondFingerOnTheViewHandsTheHeldPressToTheSceneAsNoTap) {
  TapGesture g;
  g.press(1, 10, 10, 0, false);
  EXPECT_EQ(g.move(1, 14, 10), V::Hold);
  EXPECT_EQ(g.press(2, 300, 300, 0.1f, false), V::ReplayHeld) << "a pinch begins";
  EXPECT_FALSE(g.holding());
  EXPECT_EQ(g.move(1, 15, 10), V::Pass) << "the first finger is the scene's from now on";
  EXPECT_EQ(g.move(2, 400, 300), V::Pass);
  EXPECT_EQ(g.release(1, 0.2f), V::Pass);
  EXPECT_EQ(g.release(2, 0.2f), V::Pass);
  EXPECT_FALSE(g.takeTap()) << "a quick pinch opens no part's card";
}

}  // namespace
}  // namespace cm
