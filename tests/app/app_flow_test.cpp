// The app from the first scene on: the menu opened through the scene
// registry, a car chosen and play pressed through the bound buttons, the level
// loaded in the background, the chosen car driven through its own controls,
// and home taking the player back to the menu.
#include "support/app_flow.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/levlemanager.h"
#include "drivetrain/car1/ecu.h"
#include "drivetrain/car2/ecut2.h"

namespace cm {
namespace {

constexpr float kStep = 0.02f;  // one physics step per frame

struct CarCase {
  const char* button;
  const char* accelerator;
  float throttle;
  std::function<bool(SceneObject&)> running;
};

TEST(AppFlow, MenuToLevelAndBackWithEitherCar) {
  const CarCase cases[] = {
      {"car1button", "acceleratorpedal", 350, [](SceneObject& c) { return c.findComponent<ecu>()->start; }},
      {"car2button", "acceleratorslider", 20, [](SceneObject& c) { return c.findComponent<ecut2>()->start; }},
  };
  for (const CarCase& c : cases) {
    SCOPED_TRACE(c.button);
    test::AppFlow app;
    app.open(0);
    app.click(c.button);
    app.click("playbutton");
    const int frames = app.framesUntilScene(1);
    EXPECT_GE(frames, 3) << "the level loads in the background";
    ASSERT_GT(frames, 0) << app.h.allLog();
    app.h.frames(1, kStep);  // the level's start hook creates the car

    levlemanager& level = app.on<levlemanager>("level");
    SceneObject& car = level.spawnedcar.get();
    EXPECT_LT(distance(car.node().position(), app.object("spawnpoint").node().position()), 0.3f);

    // Start, clutch in, first gear, clutch out, accelerate.
    app.on<HoldControl>("startkey").press();
    for (int i = 0; i < 300 && !c.running(car); ++i) app.h.frames(1, kStep);
    app.on<HoldControl>("startkey").release();
    ASSERT_TRUE(c.running(car));
    const Vec3 start = car.node().position();
    const Vec3 forward = car.node().forward();
    app.on<HoldControl>("clutchpedal").press();
    app.h.seconds(0.5f, kStep);
    app.click("gearupbutton");
    app.h.seconds(0.2f, kStep);  // the gear goes in before the clutch comes up, as a driver does it
    app.on<HoldControl>("clutchpedal").release();
    app.on<Slider>(c.accelerator).setValue(c.throttle);
    app.h.seconds(5, kStep);
    EXPECT_GT(dot(car.node().position() - start, forward), 3.0f) << "the car drives off";

    app.click("homebutton");
    ASSERT_GT(app.framesUntilScene(0), 0);
    app.h.frames(1);
    EXPECT_TRUE(app.h.engine.find("menu").valid());
    EXPECT_EQ(app.settings().getInt("selectedcar"), 0);
    EXPECT_EQ(app.h.errors(), 0) << app.h.allLog();
  }
}

}  // namespace
}  // namespace cm
