// The lit surface programs a pass draws with, one variant for each kind of
// shape (shadow taps, opaque or glass, ground pattern, power flow), with
// their uniform locations. begin() keeps the frame's values (camera, light,
// shadow map); each variant gets them the first time a shape of its kind is
// drawn after that, and draw() sets one shape's own and draws it.
#pragma once

#include <map>
#include <memory>

#include "frontend/render/frame_view.h"
#include "frontend/render/mesh_cache.h"
#include "frontend/render/shader_program.h"
#include "frontend/render/shader_source.h"
#include "frontend/render/shadow_pass.h"
#include "frontend/render/surface_patterns.h"

namespace cm::frontend {

class SurfaceShader {
 public:
  SurfaceShader() = default;

  // Starts a pass: the frame and shadow map stay borrowed until the next begin().
  void begin(const FrameView& frame, const ShadowPass& shadows, int shadowTaps, bool transparent);
  // Draws one shape; nothing if its variant did not compile.
  void draw(const DrawItem& item, MeshCache& meshes, const SurfacePatterns& patterns);

 private:
  struct Variant {
    std::unique_ptr<ShaderProgram> program;
    unsigned pass = 0;  // the begin() whose frame values it holds
    int viewProj, model, normalMatrix, lightViewProj, shadowNormalOffset;
    int color, surface, highlight, cameraPos, toLight, sun, sky, ground, fog, fogDensity;
    int pattern, patternScale, shadowMap, shadowTexel, flow, flowAxis;
  };
  Variant& variant(const SurfaceVariant& kind);
  void setFrameValues(Variant& v);

  std::map<SurfaceVariant, Variant> variants_;
  Variant* current_ = nullptr;
  const FrameView* frame_ = nullptr;
  const ShadowPass* shadows_ = nullptr;
  int taps_ = 0;
  bool glass_ = false;
  unsigned pass_ = 0;
};

}  // namespace cm::frontend
