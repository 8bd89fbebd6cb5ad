// Every live particle as a soft round sprite facing the camera, sized and
// faded by its life (sprite_look.h). Glowing particles add light; smoke
// covers what is behind it.
#pragma once

#include <vector>

#include "desktop/render/frame_view.h"
#include "desktop/render/shader_program.h"
#include "desktop/render/sprite_look.h"
#include "engine/engine.h"

namespace cm::desktop {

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
