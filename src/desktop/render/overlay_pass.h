// Draws Dear ImGui's draw lists (the cockpit's instruments and controls, the
// inspector's windows) over the finished scene, alpha-blended and clipped.
//
// A frame's lists all go into one vertex and one index buffer before the
// first draw, and the buffers rotate over a few frames. Rewriting a buffer
// that queued draws still read makes a software rasteriser (Mesa's llvmpipe,
// the GL of headless runs) finish everything queued so far first; a stock
// ImGui renderer that reuses one buffer per list did that once per list.
#pragma once

#include <imgui/imgui.h>

#include <array>
#include <cstddef>

#include "desktop/render/shader_program.h"

namespace cm::desktop {

class OverlayPass {
 public:
  // Uploads the font atlas of the current ImGui context: its fonts are loaded first.
  OverlayPass();
  ~OverlayPass();
  OverlayPass(const OverlayPass&) = delete;
  OverlayPass& operator=(const OverlayPass&) = delete;

  // Draws into the bound framebuffer; leaves blending and the scissor test off, as the scene's passes expect.
  void render(const ImDrawData* data);

 private:
  struct Buffers {
    unsigned vertices = 0, indices = 0;
    std::size_t vertexBytes = 0, indexBytes = 0;  // allocated sizes
  };
  // Where each vertex attribute reads, for lists whose vertices start `firstVertex` into the buffer.
  void pointAttributes(std::size_t firstVertex) const;

  ShaderProgram program_;
  unsigned vao_ = 0, fontTexture_ = 0;
  // More than the frames a GPU keeps in flight, so that no buffer is rewritten while it is read.
  std::array<Buffers, 3> ring_{};
  std::size_t next_ = 0;
  int uToClip_ = -1, uTexture_ = -1;
};

}  // namespace cm::desktop
