// Every live particle as a soft round sprite facing the camera. Its size and
// opacity follow its life: it fades in over its first moments, smoke billows
// to twice its start size while glowing particles (sparks, flames) shrink,
// and the emitter's fading colour carries it out. Glowing particles add
// light; smoke covers what is behind it.
#pragma once

#include <vector>

#include "desktop/render/frame_view.h"
#include "desktop/render/shader_program.h"
#include "engine/engine.h"

namespace cm::desktop {

struct SpriteLook {
  float size;   // m
  float alpha;  // 0..1, times the particle colour's alpha
  float glow;   // 0 covers, 1 adds light
};

// How a particle of `color` is drawn at `age` of its `lifetime`.
SpriteLook spriteLook(Color color, float startSize, float age, float lifetime);

class ParticlePass {
 public:
  ParticlePass();
  ~ParticlePass();
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;

  void render(Engine& engine, const FrameView& frame);

 private:
  ShaderProgram program_;
  int uViewProj_ = -1;
  unsigned vao_ = 0, vbo_ = 0;
  std::vector<float> vertices_;
};

}  // namespace cm::desktop
