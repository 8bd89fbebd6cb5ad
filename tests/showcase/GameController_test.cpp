// The showcase controller's keys: car and view switching, help toggle, time
// scale steps with the physics step scaled along, and the stand's regimes.
#include "showcase/GameController.h"

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "support/showcase_builder.h"

namespace cm {
namespace {

// ShowcaseFixture wires a whole showcase to one GameController, and the tests press keys and read
// the effects on cars, camera, label, stand and engine time. The first frame starts the
// controller, which selects car 0 and then sets the time scale, so references and the base physics
// step must be in place before it. Each press takes one frame. The last test also checks
// formatTimeScale on its own, then through the label.
constexpr float kDt = 1.0f / 60.0f;

// The cars stand 4 units apart along x, and their view points lie at heights 1 and 2, so the
// pivot's position tells both which car and which point is in use.
struct ShowcaseFixture {
  test::Headless h;
  std::vector<test::ShowcaseCar> cars;
  test::OrbitCamera cam;
  Text* label = nullptr;
  SceneObject* help = nullptr;
  Animator* animator = nullptr;
  InteractionStand* stand = nullptr;
  GameController* gc = nullptr;

  // The car numbered `withoutViews` has no view points.
  explicit ShowcaseFixture(int carCount = 3, int withoutViews = -1) {
    // The controller takes its base physics step from this value when it starts; later steps are
    // 0.01 times the time scale. Setting it after the first frame would leave the wrong base.
    h.engine.time().fixedDeltaTime = 0.01f;
    for (int i = 0; i < carCount; ++i)
      cars.push_back(test::addShowcaseCar(h, "car " + std::to_string(i), {4.0f * i, 0, 0},
                                          {{0, 1, 0}, {0, 2, 0}}, i != withoutViews));
    cam = test::addOrbitCamera(h);
    label = &h.object("time scale").addComponent<Text>();
    help = &h.object("help");
    SceneObject& standObject = h.object("stand");
    animator = &standObject.addComponent<Animator>();
    stand = &standObject.addComponent<InteractionStand>();
    stand->Animator = *animator;
    stand->RegimesCount = 3;
    gc = &h.object("controller").addComponent<GameController>();
    for (auto& c : cars) gc->Cars.push_back(Ref<CarController>(c.controller));
    gc->CameraController = *cam.controller;
    gc->InteractionStand = *stand;
    gc->TimeScaleText = *label;
    gc->HelpText = *help;
    // Components start in this frame, so the lists and references above must be filled by now;
    // with an empty Cars the start fails here.
    h.frames(1, kDt);
  }
  // A key put in keysDown counts for this frame alone. Tests that run many frames after a press
  // rely on it not repeating.
  void press(const std::string& key) {
    h.engine.input().keysDown.insert(key);
    h.frames(1, kDt);
  }
  int enabledCar() const {
    int found = -1;
    for (size_t i = 0; i < cars.size(); ++i)
      if (cars[i].controller->Enable) found = found < 0 ? static_cast<int>(i) : -2;
    return found;
  }
};

TEST(GameController, StartSelectsTheFirstCarAndSetsTimeScaleOne) {
  ShowcaseFixture f;
  EXPECT_EQ(f.enabledCar(), 0);
  EXPECT_EQ(f.cam.controller->ViewPoints.tryGet(), f.cars[0].views);
  EXPECT_EQ(f.label->text, "Time scale: 1");
  EXPECT_EQ(f.h.engine.time().fixedDeltaTime, 0.01f);
  EXPECT_EQ(GameController::Instance.tryGet(), f.gc);
  EXPECT_EQ(f.h.errors(), 0);
}

TEST(GameController, CarKeyCyclesThroughTheCarsAndTheDeselectedOneBrakes) {
  ShowcaseFixture f;
  for (int expected : {1, 2, 0}) {
    f.press("c");
    EXPECT_EQ(f.enabledCar(), expected);
    EXPECT_EQ(f.gc->CurrentCarIndex, expected);
    EXPECT_EQ(f.cam.controller->ViewPoints.tryGet(), f.cars[expected].views);
  }
  // Braking to full takes 2 s, or 120 frames. Car 0, selected again by the third press, must have
  // no brake left.
  f.h.frames(130, kDt);
  EXPECT_EQ(f.cars[1].controller->CurrentBrake, 1.0f);
  EXPECT_EQ(f.cars[0].controller->CurrentBrake, 0.0f);
}

TEST(GameController, ViewKeyAdvancesTheSelectedCarsPoint) {
  ShowcaseFixture f;
  f.press("v");
  EXPECT_EQ(f.cars[0].views->CurrentPointIndex, 1);
  // Each frame leaves 0.583 of the distance, so 30 frames shrink it to about a ten-millionth, well
  // inside the tolerance.
  f.h.frames(30, kDt);
  EXPECT_NEAR(f.cam.pivot->position().y, 2, 1e-4f);
  f.press("v");
  EXPECT_EQ(f.cars[0].views->CurrentPointIndex, 0);
  // Each car keeps its own index, so stepping the selected car's view leaves the others where they
  // were.
  EXPECT_EQ(f.cars[1].views->CurrentPointIndex, 0);
}

TEST(GameController, HelpKeyTogglesTheOverlayAndTwoPressesRestoreIt) {
  ShowcaseFixture f;
  f.press("f1");
  EXPECT_FALSE(f.help->activeSelf());
  f.press("f1");
  EXPECT_TRUE(f.help->activeSelf());
}

TEST(GameController, PlusStepsTheTimeScaleToTwoWithThePhysicsStepAlong) {
  ShowcaseFixture f;
  struct Step {
    float scale;
    const char* label;
  };
  // The sixth press starts from 2 and must stay there, which shows the upper limit.
  for (Step s : {Step{1.2f, "1.2"}, Step{1.4f, "1.4"}, Step{1.6f, "1.6"}, Step{1.8f, "1.8"}, Step{2, "2"},
                 Step{2, "2"}}) {
    f.press("keypad +");
    EXPECT_NEAR(f.h.engine.time().timeScale, s.scale, 1e-6f);
    EXPECT_EQ(f.label->text, std::string("Time scale: ") + s.label);
    // The step is worked out from the base each time, not from the previous step: at scale 1.4 it
    // is 0.014, where multiplying the earlier 0.012 by 1.4 would give 0.0168.
    EXPECT_FLOAT_EQ(f.h.engine.time().fixedDeltaTime, 0.01f * f.h.engine.time().timeScale);
  }
  EXPECT_EQ(f.h.engine.time().timeScale, 2.0f) << "the target is taken exactly";
}

TEST(GameController, MinusReachesATinyScaleThenExactlyZeroWhichFreezesGameTime) {
  ShowcaseFixture f;
  // Four steps of 0.2 go from 1 to 0.2 in the label, though the float behind it is slightly off.
  for (int i = 0; i < 4; ++i) f.press("keypad -");
  EXPECT_EQ(f.label->text, "Time scale: 0.2");
  f.press("keypad -");
  const Time& t = f.h.engine.time();
  EXPECT_GT(t.timeScale, 0.0f) << "five steps of 0.2 from 1 leave a rounding rest in single precision";
  EXPECT_LT(t.timeScale, 1e-6f);
  EXPECT_EQ(f.label->text, "Time scale: 0");
  const float tinyStep = t.fixedDeltaTime;
  EXPECT_FLOAT_EQ(tinyStep, 0.01f * t.timeScale);
  // The rest is smaller than a step, so this press lands on the lower limit and gives an exact
  // zero.
  f.press("keypad -");
  EXPECT_EQ(t.timeScale, 0.0f);
  EXPECT_EQ(t.fixedDeltaTime, tinyStep) << "a zero scale leaves the step length as it was";
  const float frozen = t.time;
  f.h.frames(30, kDt);
  EXPECT_EQ(t.time, frozen);
  // Keys still work while game time stands still, otherwise a frozen scene could not be resumed.
  // The step comes back as 0.01 * 0.2 = 0.002, so neither the freeze nor the tiny step has damaged
  // the base.
  f.press("keypad +");
  EXPECT_NEAR(t.timeScale, 0.2f, 1e-6f);
  EXPECT_FLOAT_EQ(t.fixedDeltaTime, 0.002f);
}

TEST(GameController, StandKeyCyclesTheRegimesThroughTheAnimatorParameter) {
  ShowcaseFixture f;
  // With RegimesCount at 3 the index wraps from 2 to 0. The animator's copy has to match after
  // every press, since it is what the animation sees.
  for (int expected : {1, 2, 0, 1}) {
    f.press("e");
    EXPECT_EQ(f.stand->CurrentRegimeIndex, expected);
    EXPECT_EQ(f.animator->getInteger("CurrentRegimeIndex"), expected);
  }
}

TEST(GameController, KeysPressedInOneFrameAllAct) {
  ShowcaseFixture f;
  Input& in = f.h.engine.input();
  // The controller must handle the car key before the view key: the other way round, car 0's view
  // would advance and car 1 would stay at point 0.
  for (const char* k : {"f1", "c", "v", "keypad +", "e"}) in.keysDown.insert(k);
  f.h.frames(1, kDt);
  EXPECT_FALSE(f.help->activeSelf());
  EXPECT_EQ(f.enabledCar(), 1);
  EXPECT_EQ(f.cars[1].views->CurrentPointIndex, 1) << "the view key acts on the car just selected";
  EXPECT_NEAR(f.h.engine.time().timeScale, 1.2f, 1e-6f);
  EXPECT_EQ(f.stand->CurrentRegimeIndex, 1);
}

TEST(GameController, NoCarsStopsTheStartWithAnIndexErrorBeforeTheTimeScale) {
  ShowcaseFixture f(0);
  EXPECT_EQ(f.h.errors(), 1);
  EXPECT_NE(f.h.allLog().find("Cars"), std::string::npos) << f.h.allLog();
  // Selecting a car comes before setting the time scale in the start, so the failed selection
  // leaves the label empty and the physics step untouched.
  EXPECT_EQ(f.label->text, "");
  EXPECT_EQ(f.h.engine.time().fixedDeltaTime, 0.01f);
}

TEST(GameController, ACarWithoutViewPointsSendsTheCameraToTheOrigin) {
  ShowcaseFixture f(2, 1);
  // Letting the camera reach car 0's point at height 1 first makes the later return to the origin
  // a real move.
  f.h.frames(30, kDt);
  f.press("c");
  EXPECT_EQ(f.enabledCar(), 1);
  // Selecting a car without view points clears the camera's reference; keeping the old one would
  // leave the camera following the previous car.
  EXPECT_FALSE(f.cam.controller->ViewPoints.valid());
  f.h.frames(30, kDt);
  EXPECT_NEAR(f.cam.pivot->position().sqrLength(), 0, 1e-6f);
  EXPECT_EQ(f.h.errors(), 0);
  // Only asking for the next view needs the missing object, so the error appears on this press and
  // not when the car is selected.
  f.press("v");
  EXPECT_EQ(f.h.errors(), 1);
  EXPECT_NE(f.h.allLog().find("CurrebtViewPoints"), std::string::npos) << f.h.allLog();
}

TEST(GameController, TimeScaleLabelRoundsToOneDecimalTiesAwayFromZero) {
  struct Case {
    float value;
    const char* text;
  };
  // Quarters are exact in binary, so 1.25, 0.25 and 0.75 are true ties; rounding ties to even
  // would print 1.2 and 0.2. The last case rounds to zero and must not show as -0.
  for (Case c : {Case{0, "0"}, Case{3e-8f, "0"}, Case{1, "1"}, Case{1.2f, "1.2"}, Case{0.6f, "0.6"},
                 Case{1.96f, "2"}, Case{12.34f, "12.3"}, Case{1.25f, "1.3"}, Case{0.25f, "0.3"},
                 Case{0.75f, "0.8"}, Case{-0.25f, "-0.3"}, Case{-0.04f, "0"}})
    EXPECT_EQ(formatTimeScale(c.value), c.text) << c.value;

  // Steps of a quarter land on ties.
  ShowcaseFixture f;
  // From 1, the presses give 1.25, 1, 0.75, 0.5 and 0.25.
  f.gc->TimeStepScale = 0.25f;
  struct Press {
    const char* key;
    const char* label;
  };
  for (Press p : {Press{"keypad +", "1.3"}, Press{"keypad -", "1"}, Press{"keypad -", "0.8"},
                  Press{"keypad -", "0.5"}, Press{"keypad -", "0.3"}}) {
    f.press(p.key);
    EXPECT_EQ(f.label->text, std::string("Time scale: ") + p.label);
  }
}

}  // namespace
}  // namespace cm
