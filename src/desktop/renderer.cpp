/*
 * Owns the render passes and runs them in a fixed order for each frame, all reading the same
 * gathered FrameView. The shadow map comes first because the opaque and transparent passes sample
 * it, and the sky follows the opaque shapes whose depth it is tested against.
 */
#include "desktop/renderer.h"

#include <algorithm>

#include "desktop/render/gl.h"
#include "desktop/render/mesh_cache.h"
#include "desktop/render/opaque_pass.h"
#include "desktop/render/particle_pass.h"
#include "desktop/render/quality.h"
#include "desktop/render/scene_target.h"
#include "desktop/render/shadow_pass.h"
#include "desktop/render/sky_pass.h"
#include "desktop/render/surface_patterns.h"
#include "desktop/render/transparent_pass.h"

namespace cm::desktop {

// Members are built in this order and destroyed in reverse. Several create GL objects in their
// constructors, so a context must be current before a Renderer exists and until it is gone.
struct Renderer::Passes {
  MeshCache meshes;
  SurfacePatterns patterns;
  SceneTarget target;
  ShadowPass shadows;
  OpaquePass opaque;
  SkyPass sky;
  TransparentPass transparent;
  ParticlePass particles;
};

Renderer::Renderer() : passes_(std::make_unique<Passes>()) {}

Renderer::~Renderer() = default;

void Renderer::draw(Engine& engine, int width, int height) {
  Passes& p = *passes_;
  const RenderQuality q = renderQuality(engine.screen().qualityLevel);
  // A window of zero height would otherwise divide by zero.
  const float aspect = static_cast<float>(std::max(1, width)) / static_cast<float>(std::max(1, height));
  const FrameView frame = gatherFrame(engine, aspect, tint_);

  // Must precede the target's begin(), since the shadow pass ends by binding framebuffer 0.
  p.shadows.render(frame, p.meshes, q.shadowSize);
  p.target.begin(width, height, q.renderScale, q.samples);
  p.opaque.render(frame, p.shadows, q.shadowTaps, p.meshes, p.patterns);
  p.sky.render(frame);
  p.transparent.render(frame, p.shadows, q.shadowTaps, p.meshes, p.patterns);
  p.particles.render(engine, frame);
  p.target.finish();
  glBindVertexArray(0);
  p.meshes.endFrame();
  if (overlay_) overlay_();
}

}  // namespace cm::desktop
