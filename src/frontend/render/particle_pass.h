// Every live particle as a soft round sprite facing the camera, sized and
// faded by its life (sprite_look.h). Glowing particles add light; smoke
// covers what is behind it.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "frontend/render/frame_view.h"
#include "frontend/render/shader_program.h"
#include "frontend/render/sprite_look.h"

namespace cm::frontend {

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

}  // namespace cm::frontend
