// The power path's moving pattern on car 2, driven through its controls: it
// creeps along a turning shaft, faster as the shaft speeds up, stands still
// on a lit shaft that has stopped, runs away from the engine, and leaves the
// parts that the clutch cuts off.
#include "engine/inspector/power_flow.h"

#include <gtest/gtest.h>

#include "support/car2_template.h"

namespace cm {
namespace {

struct Car2Flow : ::testing::Test {
  test::Headless h;
  test::Car2 car{h};
  PowerFlow flow;

  // Runs `seconds` of frames, moving the pattern on after each as the front end does.
  void run(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) {
      h.frames(1);
      flow.update(h.engine.scene(), h.engine.time().deltaTime);
    }
  }
  float phase(const std::string& part) {
    const std::optional<PartFlow> f = flow.of(car.part(part));
    return f ? f->phase : -1;
  }
  // How far the pattern on `part` moves over `seconds`.
  float travel(const std::string& part, float seconds) {
    const float before = phase(part);
    run(seconds);
    return phase(part) - before;
  }
  // The engine running, first gear in with the clutch pedal down, then the pedal let up.
  void startAndEngage() {
    ASSERT_TRUE(car.startEngine());
    car.press("clutchpedal");
    run(0.2f);
    car.click("gearupbutton");
    car.release("clutchpedal");
  }
};

TEST_F(Car2Flow, MovesWithItsShaftAndStandsStillWhenTheShaftStops) {
  startAndEngage();
  car.accelerator(8);
  run(2);
  const float slow = travel("lowershaft", 0.5f);
  EXPECT_GT(slow, 0.05f) << "the output shaft turns in first gear";
  car.accelerator(20);
  run(2);
  const float fast = travel("lowershaft", 0.5f);
  EXPECT_GT(fast, slow * 1.1f) << "faster shaft, faster pattern";

  // Held on the brake in gear: the engine still pushes, the shafts stand.
  car.accelerator(1);
  car.press("brakepedal");
  run(4);
  ASSERT_LT(car.mph(), 0.2f);
  ASSERT_TRUE(flow.of(car.part("lowershaft"))) << "still on the path";
  EXPECT_NEAR(travel("lowershaft", 1), 0, 0.01f) << "a stopped shaft's pattern stands still";
}

TEST_F(Car2Flow, RunsAwayFromTheEngineAndGlowsWithTorque) {
  startAndEngage();
  car.accelerator(2);
  run(1);
  const std::optional<PartFlow> weak = flow.of(car.part("propshaft"));
  ASSERT_TRUE(weak);
  // The engine sits at the front, the propeller shaft behind it: the work goes rearwards.
  const Vec3 rearwards = car.root->node().rotation() * Vec3{0, 0, -1};
  EXPECT_GT(dot(weak->downstream, rearwards), 0.9f);
  car.accelerator(20);
  run(1);
  EXPECT_GT(flow.of(car.part("propshaft"))->strength, weak->strength + 0.1f);
}

TEST_F(Car2Flow, ClutchOpenCutsTheGearboxOff) {
  startAndEngage();
  car.accelerator(8);
  run(1);
  ASSERT_TRUE(flow.of(car.part("uppershaft")));
  car.press("clutchpedal");
  run(0.2f);
  EXPECT_FALSE(flow.of(car.part("uppershaft")));
  EXPECT_FALSE(flow.of(car.part("propshaft")));
  EXPECT_TRUE(flow.of(car.part("crank"))) << "the engine side still turns";
}

}  // namespace
}  // namespace cm
