// What the engine's quality level (0 low, 1 medium, 2 high) sets in the
// renderer, on top of the resolution the menu already scales: the size of
// the frame drawn before it is scaled to the window, multisampling, and the
// key light's shadow map.
#pragma once

namespace cm::frontend {

struct RenderQuality {
  float renderScale = 1;  // of the window's drawable size
  int samples = 0;        // multisample anti-aliasing, 0 for none
  int shadowSize = 0;     // texels along each side of the shadow map, 0 for no shadows
  int shadowTaps = 0;     // filtered shadow look-ups per pixel
};

RenderQuality renderQuality(int qualityLevel);

}  // namespace cm::frontend
