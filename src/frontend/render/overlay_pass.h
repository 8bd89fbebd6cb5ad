// Draws Dear ImGui's draw lists (the cockpit's instruments and controls, the
// inspector's windows) over the finished scene, alpha-blended and clipped.
//
// The overlay's steady list (dial faces, pads, the panel: thousands of
// anti-aliased triangles) mostly draws the same as the frame before. It is
// drawn into a window-sized picture only when it changes, and each frame
// puts that picture on the screen with a few rectangles over the tiles it
// covers; the moving parts are drawn over it from a list of their own.
// Uploading and drawing every triangle each frame cost a GL that runs on
// the CPU (Mesa's llvmpipe) about 0.6 ms on the main thread alone.
//
// A frame's lists all go into one vertex and one index buffer before the
// first draw, and the buffers rotate over a few frames: rewriting a buffer
// that queued draws still read makes a software rasteriser finish everything
// queued so far first.
#pragma once

#include <imgui/imgui.h>

#include <array>
#include <cstddef>
#include <vector>

#include "frontend/render/shader_program.h"

namespace cm::frontend {

class OverlayPass {
 public:
  // Uploads the font atlas of the current ImGui context: its fonts are loaded first.
  OverlayPass();
  ~OverlayPass();
  OverlayPass(const OverlayPass&) = delete;
  OverlayPass& operator=(const OverlayPass&) = delete;

  // Draws `data`'s lists in order into the bound framebuffer; `steady` (one of them, or null) through its
  // kept picture, with `live` (or nothing) right over it. Leaves blending and the scissor test off, as the
  // scene's passes expect.
  void render(const ImDrawData* data, const ImDrawList* steady, const ImDrawList* live);

 private:
  // Vertices and indices of one draw, and where they went in this frame's buffers.
  struct Batch {
    const ImDrawVert* vertices = nullptr;
    const ImDrawIdx* indices = nullptr;
    std::size_t vertexCount = 0, indexCount = 0;
    std::size_t firstVertex = 0, firstIndex = 0;
  };
  struct Buffers {
    unsigned vertices = 0, indices = 0;
    std::size_t vertexBytes = 0, indexBytes = 0;  // allocated sizes
  };
  // The steady list as last drawn into the picture, and the rectangles of the picture worth drawing.
  struct Picture {
    unsigned framebuffer = 0, texture = 0;
    int width = 0, height = 0;
    ImVector<ImDrawVert> vertices;
    ImVector<ImDrawIdx> indices;
    ImVector<ImDrawCmd> commands;
    ImVec2 origin, scale;
    std::vector<ImDrawVert> tileVertices;
    std::vector<ImDrawIdx> tileIndices;
  };

  void upload(std::vector<Batch>& batches);
  // Where each vertex attribute reads, for a draw whose vertices start `firstVertex` into the buffer.
  void pointAttributes(std::size_t firstVertex) const;
  void setImGuiState(const ImDrawData& data);
  void drawList(const ImDrawList& list, const Batch& batch, const ImDrawData& data, float fbHeight);
  // Whether `steady` differs from the picture's copy; if so the copy, its size and its tiles are renewed.
  bool keep(const ImDrawList& steady, const ImDrawData& data, int fbWidth, int fbHeight);
  void drawPicture(const ImDrawList& steady, const Batch& batch, const ImDrawData& data, int fbWidth,
                   int fbHeight);

  ShaderProgram program_, composite_;
  unsigned vao_ = 0, fontTexture_ = 0;
  // More than the frames a GPU keeps in flight, so that no buffer is rewritten while it is read.
  std::array<Buffers, 3> ring_{};
  std::size_t next_ = 0;
  int uToClip_ = -1, uTexture_ = -1, uCompositeToClip_ = -1, uPicture_ = -1;
  Picture picture_;
  std::vector<Batch> batches_;
};

}  // namespace cm::frontend
