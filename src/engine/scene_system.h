// An engine-side system that lives with a scene and takes part in the loop:
// the physics world, the audio mixer, the particle simulation.
#pragma once

namespace cm {

class Engine;

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // After the physics-step hooks of one step: advance the simulation by dt and
  // deliver trigger entries (through Engine::callHook).
  virtual void simulatePhysics(Engine& /*engine*/, float /*dt*/) {}
  // After the late-frame hooks of a frame, with the frame time.
  virtual void endFrame(Engine& /*engine*/, float /*deltaTime*/) {}
};

}  // namespace cm
