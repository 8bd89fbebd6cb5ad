// The feedback test scene file: a test-track car with its sound board,
// effects, cluster and wheel-model follower, all wired by scene data.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/audio/mixer.h"
#include "engine/files/scene_file.h"
#include "engine/particles/particle_emitter.h"
#include "feedback/audiosystem.h"
#include "feedback/hudmanager.h"
#include "feedback/particalsystems.h"
#include "feedback/suspension.h"
#include "support/headless.h"

namespace cm {
namespace {

// Holds a loaded scene and shortcuts into it. The pointers belong to the current scene, so load()
// looks them up again each time it replaces the scene.
class FeedbackScene : public ::testing::Test {
 protected:
  void SetUp() override { load(); }
  // Loads the scene afresh, replacing the current one.
  void load() {
    std::string error;
    ASSERT_TRUE(loadSceneFile(h.engine, CARMECH_CONTENT_DIR "/scenes/feedback_test.json", &error)) << error;
    car = h.engine.find("Test car");
    ASSERT_TRUE(car);
    fx = car->findComponent<particalsystems>();
    board = car->getComponentInChildren<audiosystem>().tryGet();
    ASSERT_TRUE(fx && board);
  }
  // Puffs emitted so far by each wheel's skid emitter (they are made to outlive the test).
  std::array<int, 4> puffs() {
    std::array<int, 4> n{};
    // The live particle count equals the number emitted only while none expires, so tests call
    // keepPuffs() before they take a first count.
    for (int i = 0; i < 4; ++i) n[i] = fx->skidparts[i]->particleCount();
    return n;
  }
  void keepPuffs() {
    for (auto& e : fx->skidparts) e->startLifetime = 1000;
  }
  // Rolls the car straight ahead at `speed` m/s until its tyres have caught up with the road.
  void rollAt(float speed) {
    // The car stands for 30 frames before it is pushed. Setting the body's velocity does not spin
    // the wheels, so they slip at first, and the 2 s let that slip die away before a test takes
    // its baseline.
    h.frames(30);
    car->getComponent<Rigidbody>()->setVelocity(car->node().forward() * speed);
    h.seconds(2.0f);
  }

  test::Headless h;
  Ref<SceneObject> car;
  particalsystems* fx = nullptr;
  audiosystem* board = nullptr;
};

TEST_F(FeedbackScene, LoadsWiredAndIdlesWithoutErrors) {
  h.seconds(1.0f);
  EXPECT_EQ(h.errors(), 0) << h.allLog();

  auto* follower = car->findComponent<suspension>();
  auto* hud = car->getComponentInChildren<hudmanager>().tryGet();
  ASSERT_TRUE(follower && hud);
  EXPECT_EQ(fx->colliders.length(), 4);
  EXPECT_EQ(fx->skidparts.length(), 4);
  // Addresses are compared: the effects must hold the very board that sits under the car, not
  // another one.
  EXPECT_EQ(&fx->audiosystem.get(), board);
  EXPECT_TRUE(board->engine->isPlaying()) << "the engine idles from the start";
  EXPECT_FALSE(board->skid->isPlaying()) << "a car at rest does not skid";
  EXPECT_TRUE(board->skid->loop);
  EXPECT_FALSE(hud->oilsign->activeSelf());

  // The models sit where the resting car's wheels are.
  for (int i = 0; i < 4; ++i) {
    Vec3 p;
    Quat q;
    follower->frwheel[i]->getWorldPose(p, q);
    EXPECT_LT(distance(follower->wheelmesh[i]->node().position(), p), 1e-4f) << i;
    EXPECT_TRUE(follower->frwheel[i]->isGrounded()) << i;
  }
  const auto& sound = h.engine.scene().system<AudioMixer>()->lastFrame();
  ASSERT_FALSE(sound.empty());
  // A playing flag alone does not prove sound, so the mixed output must also have a peak above
  // 0.05.
  EXPECT_GT(*std::max_element(sound.begin(), sound.end()), 0.05f);
}

TEST_F(FeedbackScene, RollingGentlyNeitherPuffsNorSounds) {
  rollAt(3);
  keepPuffs();
  const auto before = puffs();
  h.seconds(1.0f);
  // The car must still roll at over 2 m/s, or the lack of puffs could just mean it had stopped.
  EXPECT_GT(dot(car->getComponent<Rigidbody>()->velocity(), car->node().forward()), 2.0f);
  EXPECT_EQ(puffs(), before);
  EXPECT_FALSE(board->skid->isPlaying());
}

TEST_F(FeedbackScene, BrakingHardFromSpeedPuffsAtTheContactsAndSounds) {
  rollAt(15);
  keepPuffs();
  const auto before = puffs();
  ASSERT_FALSE(board->skid->isPlaying());
  // The torque goes straight onto the wheel colliders, enough to make all four slide within 0.3 s.
  for (auto& w : fx->colliders) w->brakeTorque = 20000;
  h.seconds(0.3f);
  EXPECT_TRUE(board->skid->isPlaying());
  const auto after = puffs();
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(after[i], before[i]) << "wheel " << i;
    // The emitter puffs from where the tyre meets the ground, under the wheel.
    Vec3 hub;
    Quat q;
    fx->colliders[i]->getWorldPose(hub, q);
    WheelHit hit;
    ASSERT_TRUE(fx->colliders[i]->getGroundHit(hit));
    EXPECT_LT(std::fabs(hit.point.y), 0.05f) << "contact on the ground, wheel " << i;
    EXPECT_LT(std::hypot(hit.point.x - hub.x, hit.point.z - hub.z), 0.35f) << "under the tyre, wheel " << i;
    // The match is exact: the emitter is placed at the hit point itself.
    EXPECT_EQ(fx->skidparts[i]->node().position(), hit.point) << "emitter moved to the contact, wheel " << i;
  }
}

TEST_F(FeedbackScene, OnlyTheFourthWheelStartsTheSkidSound) {
  // Wheel 0 must puff in silence, wheel 3 must puff and sound. Each pass reloads the scene, or the
  // brake and the sound of the pass before would carry over.
  for (int braked : {0, 3}) {
    load();
    rollAt(15);
    keepPuffs();
    const auto before = puffs();
    fx->colliders[braked]->brakeTorque = 20000;
    h.seconds(0.2f);
    const auto after = puffs();
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(after[i] > before[i], i == braked) << "braked " << braked << ", wheel " << i;
    EXPECT_EQ(board->skid->isPlaying(), braked == 3) << "braked " << braked;
  }
}

TEST_F(FeedbackScene, AWheelInTheAirLeavesTheSkidSoundAsItWas) {
  // Both starting states are tried, since a wheel without ground contact must neither stop a
  // running skid sound nor start a silent one.
  for (bool skidding : {true, false}) {
    load();
    auto body = car->getComponent<Rigidbody>();
    rollAt(15);
    if (skidding)
      for (auto& w : fx->colliders) w->brakeTorque = 20000;
    h.seconds(0.2f);
    ASSERT_EQ(board->skid->isPlaying(), skidding);
    // Lifted 5 m and stopped, the car is still off the ground ten frames later, so the fourth
    // wheel, which drives the sound, has no contact.
    body->teleport(car->node().position() + Vec3{0, 5, 0}, car->node().rotation());
    body->setVelocity({});
    h.frames(10);
    ASSERT_FALSE(fx->colliders[3]->isGrounded());
    EXPECT_EQ(board->skid->isPlaying(), skidding);
  }
}

}  // namespace
}  // namespace cm
