// The engine's clocks. All values are 32-bit floats, seconds.
#pragma once

namespace cm {

struct Time {
  // Scaled clock: seconds since start × time scale. Stands still at time scale 0.
  float time = 0;
  // Scaled duration of the current frame (min(real, maximumDeltaTime) × timeScale).
  float deltaTime = 0;
  // The physics step length; components may change it (the showcase scales it).
  float fixedDeltaTime = 0.02f;
  // Game time of the last physics step run.
  float fixedTime = 0;
  // Unscaled clock and frame duration: advance by the real frame time whatever the scale.
  float unscaledTime = 0;
  float unscaledDeltaTime = 0;
  // Real time since the program started.
  float realtimeSinceStartup = 0;
  float timeScale = 1;
  // Frames longer than this are cut short before scaling.
  float maximumDeltaTime = 1.0f / 3.0f;
  // Frame rate the host should aim for; -1 for the platform default.
  int targetFrameRate = -1;
  // Number of frames run so far.
  long frameCount = 0;
  // True while physics-step hooks run: deltaTime then reads the step length.
  bool inPhysicsStep = false;

  // Duration of the calling hook's step: the physics step inside physics-step
  // hooks, the frame time elsewhere.
  float stepTime() const { return inPhysicsStep ? fixedDeltaTime : deltaTime; }
};

}  // namespace cm
