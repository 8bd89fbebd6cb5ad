// The engine's particle emitter: a CPU simulation of point particles in
// world space. Each particle leaves the emitter along its forward axis,
// spread over a cone, at startSpeed × startSpeedMultiplier, falls under
// `gravity`, fades from startColor to endColor and dies after startLifetime.
// The scene's ParticleWorld advances every emitter once per frame.
#pragma once

#include <vector>

#include "engine/scene_system.h"
#include "platform/particles.h"
#include "platform/reflect.h"

namespace cm {

class ParticleWorld;

struct Particle {
  Vec3 position;  // world space
  Vec3 velocity;  // m/s
  float age = 0;  // s
  float lifetime = 1;
  float size = 0.1f;
  Color color;
};

class SimulatedParticleEmitter : public ParticleEmitter {
 public:
  // Beyond this many live particles an emitter emits no more.
  static constexpr int kMaxParticles = 100000;

  ~SimulatedParticleEmitter() override;

  void emit(int count) override;
  void stop() override { emitting_ = false; }
  void play() override { emitting_ = true; }
  bool isEmitting() const override { return emitting_; }
  int particleCount() const override { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Ages, moves and recolours every particle by dt seconds; removes the dead.
  void simulate(float dt);

  void onCreate() override;
  void onEnable() override;

  static void describe(TypeBuilder<SimulatedParticleEmitter>& t);

 private:
  Vec3 emissionDirection();

  std::vector<Particle> particles_;
  ParticleWorld* world_ = nullptr;
  bool emitting_ = false;
};

// Advances every emitter of the scene at the end of each frame, on game time.
class ParticleWorld : public SceneSystem {
 public:
  void add(SimulatedParticleEmitter& e) { emitters_.push_back(&e); }
  void remove(SimulatedParticleEmitter& e);
  const std::vector<SimulatedParticleEmitter*>& emitters() const { return emitters_; }
  int liveParticles() const;

  void endFrame(Engine& engine, float deltaTime) override;

 private:
  std::vector<SimulatedParticleEmitter*> emitters_;
};

}  // namespace cm
