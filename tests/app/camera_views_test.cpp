// The level's cameras as a player meets them, on the headless engine: every
// camera of each car frames the mechanism inside the free part of the screen
// at phone, tablet and desktop shapes; the mechanic's camera, dragged and
// zoomed as far as a finger goes, stays above the floor and out of every
// part, and Focus brings one part to the middle of the free area.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MechanicCamera.h"
#include "engine/inspector/picking.h"
#include "platform/input.h"
#include "platform/part_bounds.h"
#include "platform/part_info.h"
#include "platform/screen.h"
#include "support/app_flow.h"

namespace cm {
namespace {

struct Shape {
  const char* name;
  int width, height;
  ScreenArea free;  // about what the cockpit leaves at that size
};
const Shape kShapes[] = {
    {"desktop", 1920, 1080, {0.0f, 0.115f, 0.83f, 0.71f}},
    {"phone upright", 390, 844, {0.0f, 0.2f, 1.0f, 0.57f}},
    {"phone on its side", 844, 390, {0.21f, 0.0f, 0.68f, 0.71f}},
    {"tablet upright", 820, 1180, {0.0f, 0.17f, 1.0f, 0.56f}},
};

struct Box {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;  // fractions of the screen, y down
};

// Where the car's mechanism lands on screen through the camera being drawn:
// a pinhole through the camera's lens, written out here.
Box mechanismOnScreen(const Scene& scene, const SceneObject& car, float aspect) {
  const Camera* cam = activeCamera(scene);
  const Lens lens = lensOf(cam, aspect);
  Box b;
  for (const PartBox& part : partBoxes(car))
    for (Vec3 w : part.corners()) {
      const Vec3 p = cam->node().rotation().inverse() * (w - cam->node().position());
      const float x = (lens.ndcX(p, aspect) + 1) / 2, y = (1 - lens.ndcY(p)) / 2;
      b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
      b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
    }
  return b;
}

struct Level {
  explicit Level(int car, const Shape& s) {
    app.settings().setInt("selectedcar", car);
    app.h.engine.screen().width = s.width;
    app.h.engine.screen().height = s.height;
    app.h.engine.screen().freeView = s.free;
    app.open(1);
    app.h.frames(2);
  }
  SceneObject& car() {
    return app.object(app.object("camerabutton").node().parent()->parent()->object().name());
  }
  std::string view() { return activeCamera(app.h.engine.scene())->viewName; }
  test::AppFlow app;
};

TEST(CameraViews, EveryCameraFramesTheMechanismInTheFreeArea) {
  for (int car : {0, 1})
    for (const Shape& s : kShapes) {
      Level level(car, s);
      const float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
      for (int i = 0; i < 4; ++i) {
        const Box b = mechanismOnScreen(level.app.h.engine.scene(), level.car(), aspect);
        const std::string where = "car " + std::to_string(car + 1) + ", " + s.name + ", " + level.view();
        constexpr float kEdge = 1e-3f;
        EXPECT_GE(b.x0, s.free.left - kEdge) << where;
        EXPECT_LE(b.x1, s.free.right + kEdge) << where;
        EXPECT_GE(b.y0, s.free.top - kEdge) << where;
        EXPECT_LE(b.y1, s.free.bottom + kEdge) << where;
        EXPECT_GE((b.x1 - b.x0) / (s.free.right - s.free.left), 0.6f) << where;
        level.app.click("camerabutton");
        level.app.h.frames(2);
      }
    }
}

// The part with this title in the car.
SceneObject& partTitled(const SceneObject& car, const std::string& title) {
  for (const PartBox& b : partBoxes(car))
    if (b.part->findComponent<PartInfo>()->title == title) return const_cast<SceneObject&>(*b.part);
  throw std::runtime_error("no part " + title);
}

// Whether the eye is where the mechanic's camera may be: above the car's
// floor (the lowest point of its mechanism, where the tyres meet the ground)
// and the ground, and outside every part's bounds.
std::string misplaced(const SceneObject& car, Vec3 eye) {
  float floor = 1e30f;
  for (const PartBox& b : partBoxes(car))
    for (Vec3 c : b.corners()) floor = std::min(floor, car.node().inverseTransformPoint(c).y);
  if (car.node().inverseTransformPoint(eye).y < floor) return "under the car's floor";
  if (eye.y < 0) return "under the ground";
  for (const PartBox& b : partBoxes(car))
    if (b.contains(eye, 0)) return "inside " + b.part->findComponent<PartInfo>()->title;
  return "";
}

TEST(MechanicCamera, NoDragOrPinchTakesItUnderTheGroundOrIntoAPart) {
  for (int car : {0, 1}) {
    Level level(car, kShapes[1]);
    level.app.click("camerabutton");
    level.app.h.frames(1);
    ASSERT_EQ(level.view(), "Mechanic");
    Input& in = level.app.h.engine.input();
    Random random;
    random.seed(7);
    // Wild drags with the mouse and a finger while the wheel turns, in and
    // out, on the whole mechanism and then on two parts: every frame the
    // eye must be clear.
    const char* parts[] = {nullptr, car == 0 ? "Crankshaft" : "Flywheel", "Rear left wheel"};
    for (const char* title : parts) {
      level.app.on<MechanicCamera>("mechaniccamera")
          .Focus(title ? Ref<SceneObject>(partTitled(level.car(), title)) : Ref<SceneObject>());
      for (int frame = 0; frame < 480; ++frame) {
        const int phase = frame / 80;
        in.mouseHeld[0] = phase % 2 == 0;
        in.mousePosition = {random.range(0.0f, 390.0f), random.range(0.0f, 844.0f), 0};
        in.touches.clear();
        if (phase % 2 == 1)
          in.touches.push_back(Touch{
              1, {}, {random.range(-60.0f, 60.0f), random.range(-120.0f, 40.0f), 0}, Touch::Phase::Moved});
        in.mouseScroll = phase < 3 ? 1.0f : -1.0f;
        if (phase == 5) in.mouseScroll = 4;
        level.app.h.frames(1);
        const Vec3 eye = activeCamera(level.app.h.engine.scene())->node().position();
        const std::string fault = misplaced(level.car(), eye);
        ASSERT_EQ(fault, "") << "car " << car + 1 << ", " << (title ? title : "whole") << ", frame " << frame;
      }
    }
  }
}

TEST(MechanicCamera, FocusFliesToThePartAndKeepsItFramedAsTheCarMoves) {
  Level level(0, kShapes[0]);
  level.app.click("camerabutton");
  level.app.h.frames(1);
  auto& camera = level.app.on<MechanicCamera>("mechaniccamera");
  SceneObject& part = partTitled(level.car(), "Third gear wheel");
  const Scene& scene = level.app.h.engine.scene();
  const float aspect = 1920.0f / 1080;
  // Where the part sits on screen, as fractions of the free area from its centre.
  auto offCentre = [&] {
    const Camera* cam = activeCamera(scene);
    const Vec3 p =
        cam->node().rotation().inverse() * (boundsOf(boxesOfPart(part)).centre() - cam->node().position());
    const Lens lens = lensOf(cam, aspect);
    const float x = (lens.ndcX(p, aspect) + 1) / 2, y = (1 - lens.ndcY(p)) / 2;
    const ScreenArea& f = kShapes[0].free;
    return std::max(std::fabs(x - (f.left + f.right) / 2) / (f.right - f.left),
                    std::fabs(y - (f.top + f.bottom) / 2) / (f.bottom - f.top));
  };
  const Vec3 before = activeCamera(scene)->node().position();
  camera.Focus(part);
  level.app.h.frames(6);  // a tenth of a second: on its way
  const Vec3 midway = activeCamera(scene)->node().position();
  EXPECT_GT(distance(midway, before), 0.01f);
  EXPECT_GT(offCentre(), 0.01f);
  level.app.h.frames(30);  // past half a second: there
  EXPECT_LT(offCentre(), 0.01f);
  const Vec3 arrived = activeCamera(scene)->node().position();
  level.app.h.frames(5);
  EXPECT_LT(distance(activeCamera(scene)->node().position(), arrived), 1e-3f) << "settled";

  // The car lifted and turned upright by Reset: the part stays in the middle.
  level.app.click("resetbutton");
  level.app.h.frames(20);
  EXPECT_LT(offCentre(), 0.01f);
  EXPECT_EQ(misplaced(level.car(), activeCamera(scene)->node().position()), "");
}

TEST(SlowMotion, StepsTheTimeScaleAndGivesItBackWhenTheLevelGoes) {
  Level level(0, kShapes[0]);
  const float step = level.app.h.engine.time().fixedDeltaTime;
  level.app.click("speedbutton");
  level.app.click("speedbutton");
  EXPECT_EQ(level.app.on<Button>("speedbutton").label, "Speed 1/4");
  level.app.h.frames(1, 0.02f);
  EXPECT_FLOAT_EQ(level.app.h.engine.time().deltaTime, 0.005f) << "a quarter of the frame's real time";
  EXPECT_FLOAT_EQ(level.app.h.engine.time().fixedDeltaTime, step / 4) << "physics steps as often as before";
  level.app.click("speedbutton");
  EXPECT_EQ(level.app.on<Button>("speedbutton").label, "Speed 1/10");
  level.app.click("speedbutton");
  EXPECT_EQ(level.app.on<Button>("speedbutton").label, "Speed 1");
  EXPECT_FLOAT_EQ(level.app.h.engine.time().timeScale, 1);

  level.app.click("speedbutton");
  level.app.click("homebutton");
  ASSERT_GT(level.app.framesUntilScene(0, 60), 0);
  EXPECT_FLOAT_EQ(level.app.h.engine.time().timeScale, 1) << "the menu at normal speed";
  EXPECT_FLOAT_EQ(level.app.h.engine.time().fixedDeltaTime, step);
}

}  // namespace
}  // namespace cm
