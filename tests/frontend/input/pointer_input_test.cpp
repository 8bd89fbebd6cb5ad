// Two fingers on the 3D view pinch: the ratio of their spread to the last
// frame's reaches the scene as its pinch scale, and while they pinch their
// movement does not also reach it as a drag. SDL's finger events are built by
// hand; no window opens.
#include "frontend/input/pointer_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "frontend/input/sdl_events.h"

namespace cm::frontend {
namespace {

constexpr int kWidth = 800, kHeight = 400;

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  return test::fingerEvent(type, id, x, y, kWidth, kHeight);
}

struct Frames {
  PointerInput pointers;
  Input in;
  // One frame: these events, then what the scene's Input holds.
  const Input& frame(const std::vector<SDL_Event>& events) {
    in.endFrame();
    pointers.beginFrame();
    for (const SDL_Event& e : events) pointers.handle(e, kWidth, kHeight, in);
    pointers.publish(in, kHeight);
    return in;
  }
};

TEST(PinchZoom, TheScaleIsTheSpreadOverTheLastFramesSpread) {
  // Two fingers on a line; the spread each frame and the scale it gives.
  struct Step {
    float spread, scale;
    const char* why;
  };
  const std::vector<Step> steps = {
      {100, 1, "the pinch begins"}, {150, 1.5f, "spreading"}, {150, 1, "held"},
      {75, 0.5f, "closing"},        {0, 1, "on one spot"},    {50, 1, "from one spot"},
      {100, 2, "spreading again"},
  };
  PinchZoom pinch;
  for (const Step& s : steps)
    EXPECT_FLOAT_EQ(pinch.update({{1, 0, 0}, {2, s.spread, 0}}), s.scale) << s.why << " at " << s.spread;

  // Another finger in the second's place, with no one-finger frame between:
  // a new pair, measured from its own spread, not a jump from 100 to 300.
  EXPECT_EQ(pinch.update({{1, 0, 0}, {3, 300, 0}}), 1) << "a new pair";
  EXPECT_FLOAT_EQ(pinch.update({{1, 0, 0}, {3, 330, 0}}), 1.1f);
  EXPECT_FLOAT_EQ(pinch.update({{3, 363, 0}, {1, 0, 0}}), 1.1f) << "the same pair, listed the other way";
  EXPECT_EQ(pinch.update({{1, 0, 0}}), 1) << "one finger";
  EXPECT_FALSE(pinch.pinching());
  EXPECT_EQ(pinch.update({{1, 0, 0}, {3, 100, 0}}), 1)
      << "the pair back after a one-finger frame starts afresh";
  EXPECT_FLOAT_EQ(pinch.update({{1, 0, 0}, {3, 50, 0}}), 0.5f);
}

// The fingers sit a quarter of the way down (y 100 of 400), where the scene's
// y, counted from the bottom, reads 300.
TEST(PointerInput, TwoFingersSpreadingZoomWithoutDragging) {
  Frames f;
  EXPECT_EQ(f.frame({finger(SDL_FINGERDOWN, 1, 300, 100), finger(SDL_FINGERDOWN, 2, 400, 100)}).pinchScale,
            1);
  const Input& in = f.frame({finger(SDL_FINGERMOTION, 1, 280, 100), finger(SDL_FINGERMOTION, 2, 420, 100)});
  EXPECT_FLOAT_EQ(in.pinchScale, 1.4f);
  EXPECT_EQ(in.mouseScroll, 0);
  ASSERT_EQ(in.touchCount(), 2);
  for (const Touch& t : in.touches) {
    EXPECT_EQ(t.deltaPosition.x, 0) << "a pinch turns no orbit camera";
    EXPECT_EQ(t.phase, Touch::Phase::Stationary);
    EXPECT_EQ(t.position.y, 300) << "the fingers are where they are, y from the bottom";
  }
  EXPECT_FLOAT_EQ(f.frame({finger(SDL_FINGERMOTION, 2, 350, 100)}).pinchScale, 0.5f) << "140 px apart to 70";

  // The second finger lifts: the first drags on its own again, 50 px right and 30 down.
  EXPECT_EQ(f.frame({finger(SDL_FINGERUP, 2, 350, 100)}).touchCount(), 2);
  const Input& alone = f.frame({finger(SDL_FINGERMOTION, 1, 330, 130)});
  EXPECT_EQ(alone.pinchScale, 1);
  ASSERT_EQ(alone.touchCount(), 1);
  EXPECT_EQ(alone.touches[0].deltaPosition.x, 50);
  EXPECT_EQ(alone.touches[0].deltaPosition.y, -30) << "down the screen is down the scene's y";
  EXPECT_EQ(alone.touches[0].position.y, 270);
  EXPECT_EQ(alone.touches[0].phase, Touch::Phase::Moved);
}

TEST(PointerInput, AFingerOnAControlPinchesNothing) {
  Frames f;
  f.frame({finger(SDL_FINGERDOWN, 1, 300, 200), finger(SDL_FINGERDOWN, 2, 400, 200)});
  f.pointers.pointers().front().claimed = true;  // as a control takes the finger it lands on
  const Input& in = f.frame({finger(SDL_FINGERMOTION, 2, 500, 200)});
  EXPECT_EQ(in.pinchScale, 1);
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touches[0].deltaPosition.x, 100) << "the other finger drags";
}

// ImGui follows one pointer: a finger's tap leads a mouse that only hovers
// (a touch screen with a mouse beside it), and a held mouse button leads a finger.
TEST(PointerInput, ATouchingFingerLeadsAHoveringMouse) {
  Frames f;
  SDL_Event hover{};
  hover.type = SDL_MOUSEMOTION;
  hover.motion.x = 700;
  hover.motion.y = 50;
  f.frame({hover});
  ASSERT_TRUE(f.pointers.primary());
  EXPECT_EQ(f.pointers.primary()->x, 700) << "the hovering mouse, with no finger down";
  f.frame({finger(SDL_FINGERDOWN, 1, 300, 200)});
  EXPECT_EQ(f.pointers.primary()->x, 300) << "the finger that landed";
  f.frame({finger(SDL_FINGERUP, 1, 300, 200)});
  EXPECT_EQ(f.pointers.primary()->x, 300) << "the finger lifted this frame, which ends its tap";
  f.frame({});
  EXPECT_EQ(f.pointers.primary()->x, 700) << "the mouse again";
  f.frame({test::mouseButtonEvent(SDL_MOUSEBUTTONDOWN, 600, 60), finger(SDL_FINGERDOWN, 2, 300, 200)});
  EXPECT_EQ(f.pointers.primary()->x, 600) << "the mouse whose button is held";
}

}  // namespace
}  // namespace cm::frontend
