// The lit surface program in the variant a frame needs (shadow taps, opaque
// or glass), with its uniform locations. Per-frame values (camera, light,
// shadow map) are set once in begin(); draw() sets one shape's and draws it.
#pragma once

#include <map>
#include <memory>
#include <utility>

#include "frontend/render/frame_view.h"
#include "frontend/render/mesh_cache.h"
#include "frontend/render/shader_program.h"
#include "frontend/render/shadow_pass.h"
#include "frontend/render/surface_patterns.h"

namespace cm::frontend {

class SurfaceShader {
 public:
  SurfaceShader() = default;

  // Binds the variant and sets the frame's uniforms; false if it did not compile.
  bool begin(const FrameView& frame, const ShadowPass& shadows, int shadowTaps, bool transparent);
  void draw(const DrawItem& item, MeshCache& meshes, const SurfacePatterns& patterns);

 private:
  struct Variant {
    std::unique_ptr<ShaderProgram> program;
    int viewProj, model, normalMatrix, lightViewProj, shadowNormalOffset;
    int color, surface, highlight, cameraPos, toLight, sun, sky, ground, fog, fogDensity;
    int pattern, patternScale, shadowMap, shadowTexel, flow, flowAxis;
  };
  Variant& variant(int shadowTaps, bool transparent);

  std::map<std::pair<int, bool>, Variant> variants_;
  Variant* current_ = nullptr;
};

}  // namespace cm::frontend
