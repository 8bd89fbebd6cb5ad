/*
 * Simulates point particles on the CPU. emit() appends particles with the start values, and
 * ParticleWorld::endFrame() calls simulate() on every registered emitter to age, move and recolour
 * them. An emitter registers in onCreate() and leaves in its destructor, because the world holds
 * plain pointers and would otherwise step a destroyed object.
 */
#include "engine/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "platform/node.h"

namespace cm {

namespace {
Color lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

SimulatedParticleEmitter::~SimulatedParticleEmitter() {
  if (world_) world_->remove(*this);
}

void SimulatedParticleEmitter::onCreate() {
  // If the world is not an Engine, world_ stays null and no ParticleWorld advances this emitter.
  if (auto* engine = dynamic_cast<Engine*>(&world())) {
    world_ = &engine->ensureSystem<ParticleWorld>();
    world_->add(*this);
  }
}

void SimulatedParticleEmitter::onEnable() {
  if (playOnAwake) play();
}

Vec3 SimulatedParticleEmitter::emissionDirection() {
  // Uniform over the spherical cap of the cone: cos of the polar angle is
  // uniform between cos(spread) and 1.
  Random& rng = world().random();
  // The spread is measured from the axis: 0 gives cos 1 and a single direction, 90 a half sphere,
  // 180 gives cos -1 and the full sphere.
  const float cosSpread = std::cos(clamp(spread, 0.0f, 180.0f) * kDeg2Rad);
  const float cosTheta = rng.range(cosSpread, 1.0f);
  const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
  const float phi = rng.range(0.0f, 2 * kPi);
  const Vec3 local{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
  return node().rotation() * local;
}

void SimulatedParticleEmitter::emit(int count) {
  const int room = kMaxParticles - particleCount();
  // A request beyond the limit is cut, not refused: with 99,990 live particles and 50 asked for,
  // 10 are added.
  count = std::min(count, room);
  if (count <= 0) return;
  const Vec3 origin = node().position();
  const float speed = startSpeed * startSpeedMultiplier;
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = origin;
    p.velocity = emissionDirection() * speed;
    p.lifetime = startLifetime;
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
  }
}

void SimulatedParticleEmitter::simulate(float dt) {
  if (dt <= 0) return;
  const Vec3 fall{0, -gravity * dt, 0};
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    // A dead particle is overwritten by the last one, which is cheap but does not keep the order.
    // The index stays put so that the moved particle is still stepped in this frame. Survivors
    // have a lifetime above their positive age, so the division below cannot be by zero.
    if (!(p.age < p.lifetime)) {
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += fall;
    p.position += p.velocity * dt;
    // The colours come from the emitter's current fields, so changing them also recolours
    // particles already in flight.
    p.color = lerp(startColor, endColor, p.age / p.lifetime);
    ++i;
  }
}

void SimulatedParticleEmitter::describe(TypeBuilder<SimulatedParticleEmitter>& t) {
  t.field("startSpeed", &SimulatedParticleEmitter::startSpeed);
  t.field("startLifetime", &SimulatedParticleEmitter::startLifetime);
  t.field("startSize", &SimulatedParticleEmitter::startSize);
  t.field("startColor", &SimulatedParticleEmitter::startColor);
  t.field("endColor", &SimulatedParticleEmitter::endColor);
  t.field("spread", &SimulatedParticleEmitter::spread);
  t.field("gravity", &SimulatedParticleEmitter::gravity);
  t.field("playOnAwake", &SimulatedParticleEmitter::playOnAwake);
  t.field("startSpeedMultiplier", &SimulatedParticleEmitter::startSpeedMultiplier);
  t.op("emit", &SimulatedParticleEmitter::emit);
  t.op("stop", &SimulatedParticleEmitter::stop);
  t.op("play", &SimulatedParticleEmitter::play);
}
CM_REGISTER_COMPONENT_AS(SimulatedParticleEmitter, "ParticleEmitter")

void ParticleWorld::remove(SimulatedParticleEmitter& e) {
  emitters_.erase(std::remove(emitters_.begin(), emitters_.end(), &e), emitters_.end());
}

int ParticleWorld::liveParticles() const {
  int n = 0;
  for (const auto* e : emitters_) n += e->particleCount();
  return n;
}

void ParticleWorld::endFrame(Engine& /*engine*/, float deltaTime) {
  for (SimulatedParticleEmitter* e : emitters_) e->simulate(deltaTime);
}

}  // namespace cm
