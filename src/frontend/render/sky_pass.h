// The sky: a gradient from the horizon to the zenith with a glow around the
// key light, drawn after the opaque shapes at the far plane so that it fills
// only the pixels nothing else covered. Below the horizon it is one flat
// colour (kBelowHorizon), the one the frame is cleared to: the sky is shaded
// only in the box of the frame where it shows more than that.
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

  // Sines of elevation: under kBelowHorizon the sky is Lighting::belowSky alone
  // (the key light's glow stays high above); it is shaded down to kShadedDown.
  static constexpr float kBelowHorizon = -0.05f, kShadedDown = -0.1f;

  // Into the bound frame of width × height pixels.
  void render(const FrameView& frame, int width, int height);

 private:
  ShaderProgram program_;
  unsigned vao_ = 0;
  int uInverse_, uCamera_, uZenith_, uHorizon_, uBelow_, uToLight_;
};

}  // namespace cm::frontend
