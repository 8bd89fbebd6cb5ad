// The key light's shadow map: the opaque shapes' depth seen along the light,
// in a square around what the camera looks at. The surface passes compare
// against it so that parts shade the chassis and the car shades the ground.
// The map is drawn again only when the square or a caster moved by more than
// a fraction of a texel (a car at rest keeps its map).
#pragma once

#include <memory>

#include "frontend/render/frame_view.h"
#include "frontend/render/mesh_cache.h"
#include "frontend/render/shader_program.h"
#include "frontend/render/shadow_casters.h"

namespace cm::frontend {

// Glass at least this opaque (alpha) throws a shadow.
constexpr float kShadowingGlass = 0.5f;

class ShadowPass {
 public:
  ShadowPass();
  ~ShadowPass();
  ShadowPass(const ShadowPass&) = delete;
  ShadowPass& operator=(const ShadowPass&) = delete;

  // Draws the map at `size` texels a side (0: no shadows this frame).
  void render(const FrameView& frame, MeshCache& meshes, int size);
  // Whether the last render drew the map (false: it kept the one before).
  bool redrawn() const { return redrawn_; }

  bool active() const { return active_; }
  unsigned texture() const { return texture_; }
  const Mat4& lightViewProj() const { return lightViewProj_; }
  float texel() const { return size_ > 0 ? 1.0f / static_cast<float>(size_) : 0.0f; }
  float worldTexel() const { return worldTexel_; }  // one texel's width on the ground, m

 private:
  void resize(int size);
  void fitLight(const FrameView& frame);

  ShaderProgram program_;
  int uLightMvp_ = -1;
  unsigned fbo_ = 0, texture_ = 0;
  int size_ = 0;
  bool active_ = false, redrawn_ = false;
  ShadowCasters drawnFrom_;
  std::vector<const DrawItem*> casters_;
  Mat4 lightViewProj_;
  float worldTexel_ = 0;
};

}  // namespace cm::frontend
