// The sky: a gradient from the horizon to the zenith with a glow around the
// key light, drawn after the opaque shapes at the far plane so that it fills
// only the pixels nothing else covered.
#pragma once

#include "frontend/render/frame_view.h"
#include "frontend/render/shader_program.h"

namespace cm::frontend {

class SkyPass {
 public:
  SkyPass();
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  void render(const FrameView& frame);

 private:
  ShaderProgram program_;
  unsigned vao_ = 0;
  int uInverse_, uCamera_, uZenith_, uHorizon_, uBelow_, uToLight_;
};

}  // namespace cm::frontend
