// The orbit camera following view points on real time, orbiting under mouse
// and touch drags, zooming within its limits by wheel and pinch, never under
// the floor; the view points themselves.
#include "showcase/CameraController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/input.h"
#include "platform/time.h"
#include "support/showcase_builder.h"

namespace cm {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Euler angles are read here as 0 to 360, so a pitch of -10 arrives as 350; folding it back lets
// the tests compare pitch by sign and size.
float pitchOf(const Node& n) {
  float x = n.eulerAngles().x;
  return x > 180 ? x - 360 : x;
}

TEST(CameraController, FollowCoversTheFractionDtTimesMoveSpeedOfTheRemainingDistance) {
  struct Case {
    float dt, fraction;
  };
  // The fraction is dt times 25, held at 1: a 1/60 s frame covers 25/60 of the way, 1/25 s covers
  // it exactly, and 0.2 s would give 5 and throw the pivot far past the point without the cap.
  for (Case c : {Case{kDt, 25.0f / 60.0f}, Case{1.0f / 25.0f, 1}, Case{0.2f, 1}}) {
    SCOPED_TRACE(c.dt);
    test::Headless h;
    test::OrbitCamera cam = test::addOrbitCamera(h);
    // A car turned 90° about up and scaled 2: its point (0, 1, 1) lies at (2, 2, 0) from it.
    test::ShowcaseCar car = test::addShowcaseCar(h, "car", {10, 0, 0}, {{0, 1, 1}});
    car.object->node().setRotation(Quat::angleAxis(90, Vec3::up()));
    car.object->node().setLocalScale({2, 2, 2});
    cam.controller->SetViewPoints(*car.views);
    h.frames(1, c.dt);
    const Vec3 p = cam.pivot->position();
    // The goal is the car's x of 10 plus the turned and scaled offset, so (12, 2, 0); in the first
    // case one frame brings the pivot to x = 5 and y = 0.833.
    EXPECT_NEAR(p.x, 12 * c.fraction, 1e-4f);
    EXPECT_NEAR(p.y, 2 * c.fraction, 1e-4f);
    EXPECT_NEAR(p.z, 0, 1e-4f);
  }
}

TEST(CameraController, FollowsOrbitsAndZoomsOnRealTimeWhenGameTimeIsFrozen) {
  test::Headless h;
  test::OrbitCamera cam = test::addOrbitCamera(h, {4, 0, 0});
  // Scaled frame time is now 0, so a glide or zoom that used it would stand still.
  h.engine.time().timeScale = 0;
  Input& in = h.engine.input();
  in.mouseHeld[0] = true;
  in.mousePosition = {100, 100, 0};
  // This frame only records where the drag starts; the 10 pixels of the next one give the 10
  // degrees of yaw.
  h.frames(1, kDt);
  in.mousePosition = {110, 100, 0};
  in.mouseScroll = 1;
  h.frames(1, kDt);
  // Each frame leaves 35/60 of the distance, so about 1.36 remains after two; the bound of 1.44
  // rounds the fraction down to 0.4 for some slack.
  EXPECT_LT(cam.pivot->position().x, 4 * (1 - 0.4f) * (1 - 0.4f))
      << "glides to the origin without view points";
  EXPECT_NEAR(cam.pivot->eulerAngles().y, 10, 1e-3f);
  EXPECT_NEAR(cam.camera->localPosition().z, -3 + kDt * 10, 1e-5f);
}

TEST(CameraController, ScrollZoomStopsExactlyAtItsLimits) {
  struct Case {
    float scroll, limit;
  };
  for (Case c : {Case{1, 0}, Case{-1, -5}}) {
    SCOPED_TRACE(c.scroll);
    test::Headless h;
    test::OrbitCamera cam = test::addOrbitCamera(h, {}, -2.5f);
    // A frame of scroll moves the camera 1/6, so either limit, 2.5 away, is reached in about 15
    // frames and the rest push against it. The exact comparison needs the position clamped onto
    // the limit, not merely stopped near it.
    for (int i = 0; i < 40; ++i) {
      h.engine.input().mouseScroll = c.scroll;
      h.frames(1, kDt);
    }
    EXPECT_EQ(cam.camera->localPosition().z, c.limit);
  }
}

TEST(CameraController, ADragTurnsOnlyByTheMovementAfterItsFirstFrame) {
  test::Headless h;
  test::OrbitCamera cam = test::addOrbitCamera(h);
  Input& in = h.engine.input();
  in.mousePosition = {10, 10, 0};
  h.frames(1, kDt);
  in.mouseHeld[0] = true;
  in.mousePosition = {500, 300, 0};  // far from where the last drag ended
  // Measured from the earlier (10, 10), this frame would turn the view by 490 degrees.
  h.frames(1, kDt);
  EXPECT_NEAR(cam.pivot->eulerAngles().y, 0, 1e-4f);
  in.mousePosition = {520, 300, 0};
  h.frames(1, kDt);
  EXPECT_NEAR(cam.pivot->eulerAngles().y, 20, 1e-3f);
  in.mouseHeld[0] = false;
  h.frames(1, kDt);
  EXPECT_EQ(cam.controller->MousePos, Vec3::zero());
  EXPECT_NEAR(cam.pivot->eulerAngles().z, 0, 1e-3f);
}

TEST(CameraController, VerticalDragStopsBeyondEightyFiveDegreesButTheOtherWayStillWorks) {
  struct Case {
    float dy, sign;  // drag up lowers the pitch
  };
  for (Case c : {Case{4, -1}, Case{-4, 1}}) {
    SCOPED_TRACE(c.dy);
    test::Headless h;
    test::OrbitCamera cam = test::addOrbitCamera(h);
    cam.pivot->setRotation(Quat::angleAxis(30, Vec3::up()));
    Input& in = h.engine.input();
    for (int i = 0; i < 4; ++i) {
      in.touches = {Touch{0, {}, {3, 0, 0}, Touch::Phase::Moved}};  // some yaw on the way
      h.frames(1, kDt);
    }
    // The 25 steps ask for 100 degrees. Pitch runs 4, 8 and so on to 84, which is still within 85,
    // so one more step is taken to 88 and the next is refused. Hence the upper bound of 85 plus
    // one 4 degree step.
    for (int i = 0; i < 25; ++i) {
      in.touches = {Touch{0, {}, {0, c.dy, 0}, Touch::Phase::Moved}};
      h.frames(1, kDt);
    }
    const float pitch = pitchOf(*cam.pivot);
    EXPECT_GT(c.sign * pitch, 85);
    EXPECT_LE(c.sign * pitch, 89 + 1e-3f) << "overshoots by at most one step";
    EXPECT_NEAR(cam.pivot->eulerAngles().y, 42, 1e-2f);
    // A roll just below zero reads as almost 360; shifting by 180 around the remainder turns
    // 359.99 into -0.01.
    EXPECT_NEAR(std::fmod(cam.pivot->eulerAngles().z + 180, 360) - 180, 0, 1e-2f) << "never rolls";
    in.touches = {Touch{0, {}, {0, -c.dy, 0}, Touch::Phase::Moved}};
    h.frames(1, kDt);
    EXPECT_NEAR(pitchOf(*cam.pivot), pitch - c.sign * 4, 1e-2f);
    in.touches.clear();
  }
}

// Two fingers moving apart or together, a frame at a time: the distance
// follows the ratio of their spread, whatever the number of frames, within
// the near and far limits.
TEST(CameraController, APinchZoomsByTheRatioOfTheFingersSpread) {
  struct Case {
    std::vector<float> spreads;  // pixels, one per frame
    float distance;              // from 3 m
  };
  // The expected distance is 3 divided by last spread over first, kept within 1.5 and 5: 200 to 50
  // would give 12 and stops at 5, 100 to 400 would give 0.75 and stops at 1.5.
  for (const Case& c :
       {Case{{100, 200}, 1.5f}, Case{{100, 120, 150}, 2}, Case{{100, 110, 120, 130, 140, 150}, 2},
        Case{{200, 100, 50}, 5}, Case{{100, 400}, 1.5f}, Case{{150, 100}, 4.5f}}) {
    SCOPED_TRACE(::testing::PrintToString(c.spreads));
    test::Headless h;
    test::OrbitCamera cam = test::addOrbitCamera(h);
    for (size_t i = 1; i < c.spreads.size(); ++i) {
      // The per-frame ratios multiply to last over first, 1.2 x 1.25 = 1.5 for the second case,
      // which is why the number of frames must not matter.
      h.engine.input().pinchScale = c.spreads[i] / c.spreads[i - 1];
      h.frames(1, kDt);
    }
    EXPECT_NEAR(-cam.camera->localPosition().z, c.distance, 1e-4f);
    // No scale is set for this frame; one left over from the pinch would take the last case from
    // 4.5 on to 5.
    h.frames(1, kDt);
    EXPECT_NEAR(-cam.camera->localPosition().z, c.distance, 1e-4f) << "no pinch, no zoom";
  }
}

// Dragging upwards raises the camera's view until its eye would go under the
// floor, at any distance; without a floor only the 85 degree limit holds.
TEST(CameraController, AnUpwardDragStopsWhereTheCameraWouldGoUnderTheFloor) {
  // The camera's height over the pivot is distance times the sine of the pitch, so the floor stops
  // each distance at a different angle.
  for (float distance : {1.5f, 3.0f, 5.0f}) {
    SCOPED_TRACE(distance);
    test::Headless h;
    test::OrbitCamera cam = test::addOrbitCamera(h, {0, 0.6f, 0}, -distance);
    cam.controller->FloorHeight = 0.1f;
    cam.pivot->setRotation(Quat::euler(20, 30, 0));
    Input& in = h.engine.input();
    float lowest = 100;
    for (int i = 0; i < 60; ++i) {
      in.touches = {Touch{0, {}, {0, 4, 0}, Touch::Phase::Moved}};
      h.frames(1, kDt);
      // Tracked on each frame, so that a dip below the floor which is corrected later still fails
      // the test.
      lowest = std::min(lowest, cam.camera->position().y);
    }
    EXPECT_GE(lowest, 0.1f + 0.15f - 1e-4f);
    // A whole 4 degree step at 1.5 m shifts the height by about 0.1, so the last step has to be
    // cut short to land this close.
    EXPECT_NEAR(cam.camera->position().y, 0.25f, 1e-3f) << "as low as it may go";
    EXPECT_NEAR(cam.pivot->eulerAngles().y, 30, 1e-2f);
    // Dragging down still turns the view back.
    in.touches = {Touch{0, {}, {0, -4, 0}, Touch::Phase::Moved}};
    h.frames(1, kDt);
    EXPECT_GT(cam.camera->position().y, 0.25f + 0.01f);
    in.touches.clear();
  }
}

TEST(ViewPoints, VectorsThenMarkersCycleAndMoveWithTheCar) {
  test::Headless h;
  SceneObject& car = h.object("car", {5, 0, 0});
  SceneObject& marker = h.object("marker", {5, 2, 3});
  ViewPoints& vp = test::addViewPoints(h, car, {{1, 0, 0}, {0, 1, 0}}, {&marker.node()});
  EXPECT_EQ(marker.node().parent(), &car.node());
  ASSERT_EQ(vp.AllPoints.length(), 3);
  EXPECT_EQ(vp.AllPoints[2], (Vec3{0, 2, 3}));
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    vp.SettNextPoint();
    seen.push_back(vp.CurrentPointIndex);
  }
  // The index starts at 0 and wraps after the marker, the last of the three points.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
  vp.SettNextPoint();
  vp.SettNextPoint();
  car.node().setPosition({0, 0, 10});
  // Two more steps select the marker's point, stored relative to the car as (0, 2, 3); with the
  // car moved to z = 10 it must come out at z = 13.
  const Vec3 p = vp.GetCurrentPoint();
  EXPECT_NEAR(p.y, 2, 1e-5f);
  EXPECT_NEAR(p.z, 13, 1e-5f);
  EXPECT_EQ(h.errors(), 0);
}

TEST(ViewPoints, NoPointsLogsPointsIsEmptyAndTheCameraStaysPut) {
  test::Headless h;
  test::OrbitCamera cam = test::addOrbitCamera(h, {1, 2, 3});
  SceneObject& car = h.object("car", {5, 0, 0});
  ViewPoints& vp = test::addViewPoints(h, car, {});
  ASSERT_EQ(h.errors(), 1);
  EXPECT_EQ(h.log().entries().back().message, "Points is empty");
  cam.controller->SetViewPoints(vp);
  h.frames(3, kDt);
  // An empty set of view points holds the pivot in place, unlike a controller given none, which
  // glides to the origin. The missing points are also not logged again on each frame.
  EXPECT_EQ(cam.pivot->position(), (Vec3{1, 2, 3}));
  EXPECT_EQ(h.errors(), 1);
}

}  // namespace
}  // namespace cm
