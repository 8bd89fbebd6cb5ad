#include "frontend/render/renderer.h"

#include <algorithm>

#include "frontend/render/gl.h"
#include "frontend/render/mesh_cache.h"
#include "frontend/render/opaque_pass.h"
#include "frontend/render/outline_pass.h"
#include "frontend/render/particle_pass.h"
#include "frontend/render/quality.h"
#include "frontend/render/scene_target.h"
#include "frontend/render/shadow_pass.h"
#include "frontend/render/sky_pass.h"
#include "frontend/render/surface_patterns.h"
#include "frontend/render/transparent_pass.h"

namespace cm::frontend {

struct Renderer::Passes {
  MeshCache meshes;
  SurfacePatterns patterns;
  SceneTarget target;
  ShadowPass shadows;
  OpaquePass opaque;
  SkyPass sky;
  TransparentPass transparent;
  OutlinePass outlines;
  ParticlePass particles;
};

Renderer::Renderer() : passes_(std::make_unique<Passes>()) {}

Renderer::~Renderer() = default;

void Renderer::draw(Engine& engine, int width, int height) {
  Passes& p = *passes_;
  const RenderQuality q = renderQuality(engine.screen().qualityLevel);
  const float aspect = static_cast<float>(std::max(1, width)) / static_cast<float>(std::max(1, height));
  const FrameView frame = gatherFrame(engine, aspect, tint_, flow_);

  p.shadows.render(frame, p.meshes, q.shadowSize);
  p.target.begin(width, height, q.renderScale, q.samples);
  p.opaque.render(frame, p.shadows, q.shadowTaps, p.meshes, p.patterns);
  p.sky.render(frame);
  p.transparent.render(frame, p.shadows, q.shadowTaps, p.meshes, p.patterns);
  // The mechanism after the glass: a body or a chassis panel in front of a part
  // neither tints nor darkens it, and the depth test still hides it behind opaque ones.
  p.opaque.render(frame, p.shadows, q.shadowTaps, p.meshes, p.patterns, OpaquePass::Mechanism);
  p.outlines.render(frame, p.meshes, p.target.width(), p.target.height());
  p.particles.render(engine, frame);
  p.target.finish();
  glBindVertexArray(0);
  p.meshes.endFrame();
  if (overlay_) overlay_();
}

}  // namespace cm::frontend
