/*
 * Drives the exhaust effects component on a bare test car with a sound board, and checks the tyre
 * slip test on its own. The fixture builds the car, the board and the effects, then runs one frame
 * so that later calls find the start hook done. Smoke is checked through the emitters' multiplier
 * and particle counts, and backfires through the number of live flames as game time is stepped.
 */
#include "feedback/particalsystems.h"

#include <gtest/gtest.h>

#include "support/feedback_builder.h"

namespace cm {
namespace {

class Effects : public ::testing::Test {
 protected:
  Effects() { h.frames(1); }  // runs the start hook
  // Members initialise in this order: the board and effects need the car, and the emitter
  // references are read out of fx. The constructor body steps its frame only after all of them
  // exist.
  test::Headless h;
  SceneObject& car = h.object("car");
  audiosystem& board = test::addSoundBoard(h, car);
  particalsystems& fx = test::addEffects(h, car, board, 0);
  ParticleEmitter& flame = *fx.flame1;
  ParticleEmitter& smoke = *fx.smoke1;
};

TEST_F(Effects, SmokeSpeedFollowsTheReadingWithinLimits) {
  struct Case {
    float speed, multiplier;
  } cases[] = {{-20, 0}, {0, 0}, {25, 2.5f}, {70, 7}, {500, 7}};
  for (const auto& c : cases) {
    fx.startsmoke(true, c.speed);
    EXPECT_FLOAT_EQ(fx.smoke1->startSpeedMultiplier, c.multiplier) << c.speed;
    EXPECT_FLOAT_EQ(fx.smoke2->startSpeedMultiplier, c.multiplier) << c.speed;
    fx.startsmoke(false, c.speed);  // the multiplier is set either way
    EXPECT_FLOAT_EQ(fx.smoke2->startSpeedMultiplier, c.multiplier) << c.speed;
  }
}

TEST_F(Effects, RunningEngineEmitsAPuffPerCallStoppedEngineNone) {
  fx.startsmoke(true, 30);
  fx.startsmoke(true, 30);
  EXPECT_EQ(fx.smoke1->particleCount(), 2);
  EXPECT_EQ(fx.smoke2->particleCount(), 2);
  const auto& puff = dynamic_cast<SimulatedParticleEmitter&>(smoke).particles().front();
  // A reading of 30 gives a multiplier of 3.
  EXPECT_NEAR(puff.velocity.length(), smoke.startSpeed * 3, 1e-4);
  fx.startsmoke(false, 30);
  EXPECT_FALSE(smoke.isEmitting());
  EXPECT_EQ(fx.smoke1->particleCount(), 2) << "puffs already out live on";
  EXPECT_EQ(fx.smoke2->particleCount(), 2);
}

TEST_F(Effects, BackfiresComeAtRandomGapsOfAtLeastAFifthOfASecond) {
  flame.startLifetime = 1000;  // the count of flames is the count of backfires
  // The start hook sets the first allowed time to its own game time.
  fx.spark();
  EXPECT_EQ(flame.particleCount(), 0);
  h.frames(1, 0.01f);
  fx.spark();
  fx.spark();  // same instant: no second backfire
  EXPECT_EQ(fx.flame1->particleCount(), 1);
  EXPECT_EQ(fx.flame2->particleCount(), 1);
  EXPECT_TRUE(board.crackers->isPlaying());

  // Sparking every frame: backfires 0.2 to 0.8 s apart.
  float last = h.engine.time().time;
  struct Sparker : Component {
    Ref<particalsystems> fx;
    void onFrame() override { fx->spark(); }
  };
  h.object("ecu").addComponent<Sparker>().fx = fx;
  std::vector<float> at;
  // 1000 frames of 0.01 s make 10 s, so gaps of at most 0.81 s leave at least 12 backfires.
  for (int i = 0, count = flame.particleCount(); i < 1000; ++i) {
    h.frames(1, 0.01f);
    if (flame.particleCount() == count) continue;
    EXPECT_EQ(flame.particleCount(), count + 1);
    count = flame.particleCount();
    at.push_back(h.engine.time().time - last);
    last = h.engine.time().time;
  }
  ASSERT_GT(at.size(), 10u);
  for (float gap : at) {
    EXPECT_GE(gap, 0.2f - 1e-3f);
    // A backfire waits for the next frame, so a 0.8 s gap can stretch by one 0.01 s step.
    EXPECT_LE(gap, 0.81f + 1e-3f);
  }
  EXPECT_GT(*std::max_element(at.begin(), at.end()) - *std::min_element(at.begin(), at.end()), 0.2f);
}

// Each direction is judged alone by its size: 0.5 both ways is no skid, though the combined slip
// is about 0.71.
TEST(TyreSkid, ASlipOfPointSixEitherWayIsASkid) {
  struct Case {
    float forward, sideways;
    bool skids;
  } cases[] = {
      {0, 0, false},    {0.59f, 0, false},  {0.6f, 0, true},     {-0.6f, 0, true}, {0, 0.6f, true},
      {0, -0.6f, true}, {0, -0.59f, false}, {0.5f, 0.5f, false}, {-12, 0, true},   {0.1f, 3, true},
  };
  for (const auto& c : cases) {
    WheelHit hit;
    hit.forwardSlip = c.forward;
    hit.sidewaysSlip = c.sideways;
    EXPECT_EQ(tyreSkids(hit), c.skids) << c.forward << ", " << c.sideways;
  }
}

}  // namespace
}  // namespace cm
