// Draws the scene from the active camera, one pass after another over a
// small shared GL layer (src/frontend/render/): the key light's shadow map,
// the opaque shapes, the sky, the transparent shapes as tinted glass back to
// front, the mechanism's parts over the glass in their own colours and their
// outlines, the particles, and then the overlay (the controls and instruments)
// on the window at full resolution. The engine's quality level picks the
// render scale, multisampling and shadow detail.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/engine.h"
#include "frontend/render/frame_view.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace cm::frontend {

class PassClock;

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws one frame into the window's framebuffer (width × height pixels),
  // overlay last; `overlayFingerprint` stands for what the overlay shows.
  // With skipUnchanged, a frame that would show the same as the last drawn
  // one is not drawn: false then, and the window's picture is left as it is.
  bool draw(Engine& engine, int width, int height, uint64_t overlayFingerprint = 0);
  void skipUnchanged(bool on) { skipUnchanged_ = on; }
  void drawNextFrame() { drawnOnce_ = false; }

  // Times each pass of the scene, waiting for the GL at its end (slower: for measuring).
  void timePasses(bool on);
  const PassClock& passClock() const;

  // Drawn over the finished scene, e.g. Dear ImGui's draw data.
  void setOverlay(std::function<void()> overlay) { overlay_ = std::move(overlay); }
  // Tints and outlines shapes by the colour this gives for a shape's object
  // (alpha is the strength, 0 none): a picked part, the parts on a lit path.
  void setTint(TintFor tint) { tint_ = std::move(tint); }
  // The power flow's moving pattern on the parts this gives a flow for.
  void setFlow(FlowFor flow) { flow_ = std::move(flow); }

 private:
  struct Passes;
  std::unique_ptr<Passes> passes_;
  std::function<void()> overlay_;
  TintFor tint_;
  FlowFor flow_;
  bool skipUnchanged_ = false;
  bool drawnOnce_ = false;
  uint64_t lastDrawn_ = 0;
};

}  // namespace cm::frontend
