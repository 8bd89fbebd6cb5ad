// The shipped showcase scene on the headless engine: both chassis stand on
// the stand's posts, the posts move the suspension in each regime, the
// selected chassis spins its driven wheels, and the keys reach the controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/files/scene_file.h"
#include "engine/program/program.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "rig/SpringSheet.h"
#include "showcase/GameController.h"
#include "showcase/StandPost.h"
#include "support/headless.h"

namespace cm {
namespace {

// Most tests here build a ShowcaseScene, which loads the scene file into its own headless engine
// and runs it for half a second. They then write keys, axes or buttons into the engine's input,
// step frames, and read the result back from wheels, nodes and the controller. Input has an effect
// only once frames run, so each check follows a stretch of game time. The last two tests do
// without the fixture: one goes through the program's option parsing, the other calls the post
// pattern function directly.
constexpr float kDt = 1.0f / 60.0f;

struct ShowcaseScene {
  test::Headless h;
  GameController* gc = nullptr;
  ShowcaseScene() {
    std::string error;
    EXPECT_TRUE(loadSceneFile(h.engine, contentDirectory() + "/scenes/showcase.json", &error)) << error;
    gc = h.engine.find("Showcase controller")->findComponent<GameController>();
    // Half a second of frames comes before any check, so components have started and the wheels
    // have had time to come to rest on the posts.
    h.frames(30, kDt);
  }
  CarController& car(int i) { return *gc->Cars[i]; }
  PhysicsWheel& wheel(const std::string& name) { return *h.engine.find(name)->findComponent<PhysicsWheel>(); }
  void press(const char* key) {
    // Nothing here takes the key out again; the tests count on one press acting in one frame only,
    // or repeated presses of "e" would not step the regimes one by one.
    h.engine.input().keysDown.insert(key);
    h.frames(1, kDt);
  }
  // Range of a wheel's centre height over `seconds` of game time.
  float travel(PhysicsWheel& w, float seconds) {
    // The bounds start inverted, so the first sampled height replaces both. With no frames to run,
    // the result would be hugely negative.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      h.frames(1, kDt);
      Vec3 p;
      Quat q;
      w.getWorldPose(p, q);
      lo = std::min(lo, p.y);
      hi = std::max(hi, p.y);
    }
    return hi - lo;
  }
};

TEST(ShowcaseScene, LoadsWithBothChassisOnThePostsAndTheFirstSelected) {
  ShowcaseScene s;
  EXPECT_EQ(s.h.errors(), 0) << s.h.allLog();
  // Stops the test here on a wrong count, since car(1) below would index past the end.
  ASSERT_EQ(s.gc->Cars.length(), 2);
  EXPECT_TRUE(s.car(0).Enable);
  EXPECT_FALSE(s.car(1).Enable);
  EXPECT_TRUE(s.wheel("Wheel FL").isGrounded());
}

TEST(ShowcaseScene, EachRegimeMovesTheWheelsItShouldAndRestHoldsThemStill) {
  ShowcaseScene s;
  PhysicsWheel& fl = s.wheel("Wheel FL");
  EXPECT_LT(s.travel(fl, 1.6f), 0.005f) << "regime 0 rests";
  s.press("e");  // heave
  // Gives the heave time to develop, so the measured range is that of the running motion and not
  // of its start.
  s.h.seconds(1.2f);
  EXPECT_GT(s.travel(fl, 1.6f), 0.08f);
  // The coil above the wheel squashes and stretches with it.
  auto* spring = s.h.engine.find("Coil spring FL")->findComponent<SpringSheet>();
  float most = 0;
  // 96 frames are 1.6 s, the same span the wheel was measured over; the peak is kept because the
  // offset varies through the cycle.
  for (int i = 0; i < 96; ++i) {
    s.h.frames(1, kDt);
    most = std::max(most, spring->DiffTargetPosition().length());
  }
  EXPECT_GT(most, 0.04f);
  s.press("e");  // roll
  s.press("e");  // warp
  s.press("e");  // back to rest
  // Four presses in all step the regime 1, 2, 3 and back to 0, so the index wraps.
  EXPECT_EQ(s.gc->InteractionStand->CurrentRegimeIndex, 0);
  s.h.seconds(1.5f);
  EXPECT_LT(s.travel(fl, 1.6f), 0.005f);
  EXPECT_EQ(s.h.errors(), 0) << s.h.allLog();
}

TEST(ShowcaseScene, ThrottleSpinsTheSelectedChassisWheelsAndTheOtherBrakes) {
  ShowcaseScene s;
  s.h.engine.input().axes["Vertical"] = 1;
  s.h.seconds(1.5f);
  const auto& drive = s.car(0).DrivingWheels;
  EXPECT_GT(drive[0].WheelCollider->rpm(), 100.0f);
  EXPECT_EQ(s.car(1).DrivingWheels[0].WheelCollider->motorTorque, 0.0f);
  EXPECT_GT(s.car(1).DrivingWheels[0].WheelCollider->brakeTorque, 0.0f);
  s.h.engine.input().axes["Vertical"] = 0;
  s.h.engine.input().buttonsHeld.insert("Jump");
  s.h.seconds(3);
  EXPECT_NEAR(drive[0].WheelCollider->rpm(), 0.0f, 1.0f) << "the brake stops the spinning wheel";
}

TEST(ShowcaseScene, SteeringSlidesTheRackAndTurnsTheUprightsOfTheSelectedChassisOnly) {
  ShowcaseScene s;
  Node& rackA = s.h.engine.find("Steering rack")->node();
  // Copied before any steering, because the rack's travel is measured from its rest position.
  const Vec3 rest = rackA.localPosition();
  s.h.engine.input().axes["Horizontal"] = 1;
  s.h.seconds(0.5f);
  EXPECT_EQ(s.wheel("Wheel FL").steerAngle, 30.0f);
  EXPECT_NEAR(rackA.localPosition().x - rest.x, -0.075f, 1e-4f)
      << "the rack slides towards the turn's inside";
  const Vec3 fwd = s.h.engine.find("Upright FR")->node().forward();
  // The angle is the heading about the vertical axis, measured from +z towards +x: a forward of
  // (0.5, 0, 0.866) gives 30 degrees, matching the wheel's steer angle.
  EXPECT_NEAR(std::atan2(fwd.x, fwd.z) * kRad2Deg, 30, 0.1f);
  EXPECT_EQ(s.car(1).SteeringWheels[0].WheelCollider->steerAngle, 0.0f);
}

TEST(ShowcaseScene, CarKeyMovesTheCameraToTheOtherChassis) {
  ShowcaseScene s;
  Node& pivot = s.gc->CameraController->node();
  EXPECT_LT(pivot.position().x, 0.0f);
  s.press("c");
  s.h.frames(30, kDt);
  EXPECT_NEAR(pivot.position().x, s.car(1).node().position().x, 0.01f);
}

// A tablet has no keyboard: pads on the screen work the keys the controller
// and the cars listen to, through the same input the keys reach.
TEST(ShowcaseScene, PadsOnTheScreenWorkEveryKeyOfTheControllerAndTheCars) {
  ShowcaseScene s;
  std::map<std::string, KeyControl*> pads;  // by key
  for (const auto& o : s.h.engine.scene().objects())
    if (auto* k = o->findComponent<KeyControl>()) pads[k->key] = k;
  for (const std::string& key :
       {s.gc->ShowHideHelp, s.gc->SetNextCar, s.gc->SetNextView, s.gc->PlusTimeScale, s.gc->MinusTimeScale,
        std::string("w"), std::string("s"), std::string("a"), std::string("d"), std::string("space")})
    EXPECT_TRUE(pads.count(key)) << "no pad works '" << key << "'";
  // Must be fatal: tap() looks pads up with [], which would insert a null pointer for an absent
  // key and then call through it.
  ASSERT_TRUE(pads.count("c") && pads.count("keypad +") && pads.count("f1"));
  auto tap = [&](const char* key) {
    pads[key]->press();
    s.h.frames(1, kDt);
    pads[key]->release();
  };
  tap("keypad +");
  tap("keypad +");
  EXPECT_FLOAT_EQ(s.h.engine.time().timeScale, 1.4f);
  tap("c");
  EXPECT_TRUE(s.car(1).Enable);
  EXPECT_FALSE(s.car(0).Enable);
  EXPECT_TRUE(s.gc->HelpText->activeInHierarchy());
  tap("f1");
  EXPECT_FALSE(s.gc->HelpText->activeInHierarchy());
  // One press per tap: the frames after it see the key held no more.
  s.h.frames(5, kDt);
  EXPECT_FLOAT_EQ(s.h.engine.time().timeScale, 1.4f);
  EXPECT_FALSE(s.h.engine.input().getKey("c"));
}

TEST(ShowcaseScene, TheProgramsShowcaseOptionOpensIt) {
  Engine engine;
  ProgramOptions o;
  const char* argv[] = {"carmech", "--showcase"};
  std::string error;
  ASSERT_TRUE(parseOptions(2, argv, o, error)) << error;
  // Keeps the test's settings in a temporary file, apart from those of a normal run.
  o.settingsPath = "/tmp/carmech-showcase-test-settings.json";
  setUpEngine(engine, o);
  ASSERT_TRUE(openFirstScene(engine, o, error)) << error;
  EXPECT_TRUE(engine.find("Showcase controller").valid());
}

TEST(StandPost, RegimesMoveThePostsInTheirPatterns) {
  // Expected factors per corner. Regime 2 follows the side alone, regime 3 is side times end
  // (front left: -1 * 1 = -1), so diagonal corners move together. Regime 7 lies outside the 0 to 3
  // cycle and must leave the posts still.
  struct Case {
    int regime;
    float frontLeft, frontRight, rearLeft, rearRight;
  };
  // side: -1 left, +1 right; end: +1 front, -1 rear.
  for (Case c : {Case{0, 0, 0, 0, 0}, Case{1, 1, 1, 1, 1}, Case{2, -1, 1, -1, 1}, Case{3, -1, 1, 1, -1},
                 Case{7, 0, 0, 0, 0}}) {
    SCOPED_TRACE(c.regime);
    EXPECT_EQ(StandPost::RegimeFactor(c.regime, -1, 1), c.frontLeft);
    EXPECT_EQ(StandPost::RegimeFactor(c.regime, 1, 1), c.frontRight);
    EXPECT_EQ(StandPost::RegimeFactor(c.regime, -1, -1), c.rearLeft);
    EXPECT_EQ(StandPost::RegimeFactor(c.regime, 1, -1), c.rearRight);
  }
}

}  // namespace
}  // namespace cm
