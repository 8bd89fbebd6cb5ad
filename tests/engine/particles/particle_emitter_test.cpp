/*
 * Creates an emitter in a headless engine, asks it for exact numbers of particles, advances frames
 * of known length and reads the particles back. Velocity, fall and colour are checked against
 * values worked out by hand, and the later tests cover the particle cap, stopping, stopped game
 * time and removal from the scene's particle system.
 */
#include "engine/particles/particle_emitter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/headless.h"

namespace cm {
namespace {

class Particles : public ::testing::Test {
 protected:
  // The rotation is set before the component is added, so the emitter starts out facing the right
  // way. The scene's object holds the component; the test only borrows the reference.
  SimulatedParticleEmitter& emitter(Vec3 at = {}, Quat facing = {}) {
    SceneObject& o = h.object("emitter", at);
    o.node().setRotation(facing);
    return o.addComponent<SimulatedParticleEmitter>();
  }
  test::Headless h;
};

TEST_F(Particles, LeaveAlongTheForwardConeAtTheMultipliedSpeed) {
  const Quat facing = Quat::euler(0, 90, 0);  // forward is +x
  auto& e = emitter({1, 2, 3}, facing);
  e.startSpeed = 2;
  e.startSpeedMultiplier = 3;
  e.spread = 20;
  e.emit(200);
  ASSERT_EQ(e.particleCount(), 200);
  float widest = 0;
  Vec3 mean{};
  for (const Particle& p : e.particles()) {
    // Each unit direction is weighted by 1/200, so the sum is the average direction of all
    // particles.
    mean = mean + p.velocity.normalized() / 200.0f;
    EXPECT_EQ(p.position, Vec3(1, 2, 3));
    // Start speed 2 times multiplier 3 gives 6, whatever the direction within the cone.
    EXPECT_NEAR(p.velocity.length(), 6, 1e-4);
    // Rounding can push the dot product just past 1, where `acos` would return NaN; the clamp
    // prevents that.
    const float off = std::acos(clamp(dot(p.velocity.normalized(), Vec3::right()), -1.0f, 1.0f)) * kRad2Deg;
    EXPECT_LE(off, 20.01f);
    widest = std::max(widest, off);
  }
  EXPECT_GT(widest, 15) << "the cone is used, not just its axis";
  // All the way round the axis: sideways parts cancel on average.
  EXPECT_LT(std::hypot(mean.y, mean.z), 0.05f);
}

// However much a scene asks for, one emitter holds a bounded number of particles.
TEST_F(Particles, AnEmitterHoldsABoundedNumber) {
  auto& e = emitter({}, Quat::identity());
  // Fills to ten below the cap, so the next call crosses it partway. The last call passes the
  // largest int, which would overflow if it were simply added to the live count.
  e.emit(SimulatedParticleEmitter::kMaxParticles - 10);
  e.emit(1000);
  e.emit(2147483647);
  EXPECT_EQ(e.particleCount(), SimulatedParticleEmitter::kMaxParticles);
}

TEST_F(Particles, FallFadeAndDieAfterTheirLifetime) {
  auto& e = emitter();
  e.startSpeed = 0;
  e.gravity = 10;
  e.startLifetime = 1;
  e.startColor = {1, 0, 0, 1};
  e.endColor = {0, 0, 1, 0};
  e.emit(5);
  // Five frames of 0.1 s reach half the lifetime: speed is 10 × 0.5 = 5 downwards, and each colour
  // channel is midway between start and end.
  h.frames(5, 0.1f);
  const Particle& p = e.particles().front();
  EXPECT_NEAR(p.velocity.y, -5, 1e-4);
  EXPECT_NEAR(p.position.y, -1.5f, 1e-4);  // semi-implicit Euler: 10 × 0.01 × (1 + ... + 5)
  EXPECT_NEAR(p.color.r, 0.5f, 1e-4);
  EXPECT_NEAR(p.color.b, 0.5f, 1e-4);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-4);
  // Five more frames bring the age to the full 1 s lifetime, so none may remain.
  h.frames(5, 0.1f);
  EXPECT_EQ(e.particleCount(), 0);
}

TEST_F(Particles, StopKeepsLiveParticlesAndEmitStillWorks) {
  auto& e = emitter();
  EXPECT_TRUE(e.isEmitting());  // plays on awake
  e.emit(3);
  e.stop();
  EXPECT_FALSE(e.isEmitting());
  h.frames(2, 0.1f);
  EXPECT_EQ(e.particleCount(), 3);
  // Zero and negative counts are accepted and add nothing.
  e.emit(0);
  e.emit(-4);
  EXPECT_EQ(e.particleCount(), 3);
}

TEST_F(Particles, SimulationFollowsGameTime) {
  auto& e = emitter();
  e.startSpeed = 1;
  e.spread = 0;
  e.emit(1);
  // At speed 1, these ten frames would move the particle one unit if it followed real time
  // instead.
  h.engine.time().timeScale = 0;
  h.frames(10, 0.1f);
  EXPECT_EQ(e.particles().front().position, Vec3::zero());
}

TEST_F(Particles, DestroyedEmitterLeavesTheWorld) {
  auto& e = emitter();
  e.emit(10);
  // The checks after the destroy go through the scene's system, because `e` must not be used once
  // its object is gone.
  auto* world = h.engine.scene().system<ParticleWorld>();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->liveParticles(), 10);
  h.engine.destroy(e.object());
  h.frames(2);
  EXPECT_EQ(world->liveParticles(), 0);
  EXPECT_TRUE(world->emitters().empty());
}

}  // namespace
}  // namespace cm
