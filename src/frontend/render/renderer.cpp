/*
 * Gathers what the camera sees into one FrameView and hands it to each pass in a fixed order, with
 * the mesh cache and the shadow map shared between them. The scene passes draw into the
 * SceneTarget between its begin() and finish(), and the overlay goes onto the window after that.
 * When unchanged frames are skipped, a hash of the gathered frame is compared with the last drawn
 * one before any pass runs.
 */
#include "frontend/render/renderer.h"

#include <algorithm>

#include "engine/particles/particle_emitter.h"
#include "frontend/render/frame_fingerprint.h"
#include "frontend/render/gl.h"
#include "frontend/render/mesh_cache.h"
#include "frontend/render/opaque_pass.h"
#include "frontend/render/outline_pass.h"
#include "frontend/render/particle_pass.h"
#include "frontend/render/pass_clock.h"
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
  PassClock clock;
};

Renderer::Renderer() : passes_(std::make_unique<Passes>()) {}

// Defined here because deleting through the unique_ptr needs Passes to be a complete type, which
// it is not in the header.
Renderer::~Renderer() = default;

void Renderer::timePasses(bool on) {
  passes_->clock.enable(on);
}

const PassClock& Renderer::passClock() const {
  return passes_->clock;
}

namespace {

// Everything the passes read: the size and quality, camera and light, each
// shape's place, colour, look, tint, power flow and mesh, and the particles (any at all
// count as a change: they move).
uint64_t fingerprintOf(Engine& engine, const FrameView& f, int width, int height, uint64_t overlay) {
  Fingerprint print;
  print.add(width);
  print.add(height);
  print.add(engine.screen().qualityLevel);
  print.add(overlay);
  print.add(f.viewProj);
  print.add(f.cameraPosition);
  print.add(f.light);
  for (const std::vector<DrawItem>* list : {&f.opaque, &f.transparent})
    for (const DrawItem& item : *list) {
      print.add(item.shape);
      print.add(item.model);
      print.add(item.shape->color);
      print.add(item.highlight);
      print.add(item.look.roughness);
      print.add(item.look.metalness);
      print.add(item.look.rim);
      print.add(item.look.pattern);
      print.add(item.look.patternScale);
      print.add(item.mechanism);
      print.add(item.flow);
      print.add(item.flowAxis);
      // An object's own mesh counts by id and revision, so an edit in place shows up as a change;
      // any other shape counts by its mesh key.
      const MeshHolder* holder = item.shape->object().findComponent<MeshHolder>();
      if (holder && holder->mesh()) {
        print.add(holder->mesh()->id());
        print.add(holder->mesh()->revision());
      } else {
        print.add(meshKey(*item.shape));
      }
    }
  if (const ParticleWorld* particles = engine.scene().system<ParticleWorld>())
    for (const SimulatedParticleEmitter* e : particles->emitters())
      if (e->object().activeInHierarchy() && !e->particles().empty()) print.add(engine.time().frameCount);
  return print.value();
}

}  // namespace

bool Renderer::draw(Engine& engine, int width, int height, uint64_t overlayFingerprint) {
  Passes& p = *passes_;
  const RenderQuality q = renderQuality(engine.screen().qualityLevel);
  // Each side counts as at least one pixel, so a window of height 0 does not divide by zero.
  const float aspect = static_cast<float>(std::max(1, width)) / static_cast<float>(std::max(1, height));
  const FrameView frame = gatherFrame(engine, aspect, tint_, flow_);
  if (skipUnchanged_) {
    const uint64_t print = fingerprintOf(engine, frame, width, height, overlayFingerprint);
    // The flag forces a draw on the first call and after drawNextFrame(), whatever the stored hash
    // happens to be.
    if (drawnOnce_ && print == lastDrawn_) return false;
    lastDrawn_ = print;
    drawnOnce_ = true;
  }

  PassClock& clock = p.clock;
  clock.start();
  // Comes first because the opaque and glass passes read this map, and before begin(), which binds
  // the scene's frame and viewport for everything that follows.
  p.shadows.render(frame, p.meshes, q.shadowSize);
  clock.mark(RenderPass::Shadow);
  p.target.begin(width, height, q.renderScale, q.samples);
  p.opaque.render(frame, p.shadows, q.shadowTaps, p.meshes, p.patterns);
  clock.mark(RenderPass::Opaque);
  // The frame's size, not the window's: at a render scale of 0.5 a window 800 pixels wide has a
  // frame of 400.
  p.sky.render(frame, p.target.width(), p.target.height());
  clock.mark(RenderPass::Sky);
  p.transparent.render(frame, p.shadows, q.shadowTaps, p.meshes, p.patterns);
  clock.mark(RenderPass::Glass);
  // The mechanism after the glass: a body or a chassis panel in front of a part
  // neither tints nor darkens it, and the depth test still hides it behind opaque ones.
  p.opaque.render(frame, p.shadows, q.shadowTaps, p.meshes, p.patterns, OpaquePass::Mechanism);
  clock.mark(RenderPass::Mechanism);
  p.outlines.render(frame, p.meshes, p.target.width(), p.target.height());
  clock.mark(RenderPass::Outline);
  p.particles.render(engine, frame);
  clock.mark(RenderPass::Particles);
  p.target.finish();
  clock.mark(RenderPass::ToWindow);
  // Unbound so that a later element buffer binding cannot change the last mesh's vertex array.
  glBindVertexArray(0);
  p.meshes.endFrame();
  // Runs with the window's framebuffer and full viewport, as finish() left them. A skipped frame
  // never gets here, which is why the overlay's content has to be part of the hash.
  if (overlay_) overlay_();
  return true;
}

}  // namespace cm::frontend
