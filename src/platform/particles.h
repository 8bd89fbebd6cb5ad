// Particle emitters. The engine's particle simulation (engine/particles/)
// implements them; live particles can be read by tests and the renderer.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace cm {

class ParticleEmitter : public Component {
 public:
  // Scene data.
  float startSpeed = 1;     // m/s along the emitter's forward axis (spread by `spread`)
  float startLifetime = 1;  // s
  float startSize = 0.1f;   // m
  Color startColor;
  Color endColor{1, 1, 1, 0};
  float spread = 15;      // degrees of cone half-angle
  float gravity = 0;      // m/s² downwards
  bool playOnAwake = true;

  // Multiplies startSpeed for particles emitted from now on.
  float startSpeedMultiplier = 1;

  virtual void emit(int count) = 0;
  // Stops emitting; particles already out live their life.
  virtual void stop() = 0;
  virtual void play() = 0;
  virtual bool isEmitting() const = 0;
  virtual int particleCount() const = 0;
};

}  // namespace cm
