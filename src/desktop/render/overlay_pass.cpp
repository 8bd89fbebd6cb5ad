/*
 * Draws ImGui's triangles with its own shader and buffers. The constructor uploads the font atlas
 * and creates the GL objects; render then copies a frame's lists into the next buffer pair of the
 * ring and walks the lists a second time to draw their commands. Both walks advance the same
 * running vertex and index counts, so they must visit the lists in the same order. An ImGui
 * context and a current GL context are needed from construction to destruction.
 */
#include "desktop/render/overlay_pass.h"

#include <cstdint>

#include "desktop/render/gl.h"
#include "desktop/render/shaders.h"

namespace cm::desktop {
namespace {

// ImGui can be built with 16 or 32 bit indices, so the GL type follows the size of ImDrawIdx.
constexpr unsigned kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

// Grows the bound buffer to at least `bytes`; its old contents are not kept.
void reserve(unsigned target, std::size_t& allocated, std::size_t bytes) {
  if (bytes <= allocated) return;
  // Half as much again is allocated, so a slowly growing overlay does not reallocate every frame:
  // a request for 1000 bytes allocates 1500, and the next reallocation comes only above that.
  allocated = bytes + bytes / 2;
  glBufferData(target, static_cast<GLsizeiptr>(allocated), nullptr, GL_STREAM_DRAW);
}

unsigned uploadFontAtlas() {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  unsigned texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  // The GL texture name travels inside ImGui's texture id, and textureOf reads it back from each
  // command.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)));
  return texture;
}

unsigned textureOf(const ImDrawCmd& cmd) {
  return static_cast<unsigned>(reinterpret_cast<std::intptr_t>(cmd.GetTexID()));
}

}  // namespace

OverlayPass::OverlayPass() : program_("overlay", shaders::kOverlayVertex, shaders::kOverlayFragment) {
  uToClip_ = program_.uniform("uToClip");
  uTexture_ = program_.uniform("uTexture");
  fontTexture_ = uploadFontAtlas();
  glGenVertexArrays(1, &vao_);
  for (Buffers& b : ring_) {
    glGenBuffers(1, &b.vertices);
    glGenBuffers(1, &b.indices);
  }
  glBindVertexArray(vao_);
  // The enabled attributes are recorded in the vertex array, so this is done once; 0, 1 and 2 are
  // the position, texture coordinate and colour set in pointAttributes.
  for (unsigned attribute : {0u, 1u, 2u}) glEnableVertexAttribArray(attribute);
  glBindVertexArray(0);
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "carmech_overlay_pass";
  // Draws give each command's first vertex through the attribute offsets (WebGL 2 has no base vertex).
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
}

OverlayPass::~OverlayPass() {
  for (Buffers& b : ring_) {
    glDeleteBuffers(1, &b.vertices);
    glDeleteBuffers(1, &b.indices);
  }
  glDeleteVertexArrays(1, &vao_);
  glDeleteTextures(1, &fontTexture_);
  // The font atlas can outlive this pass, so it must not keep the name of a deleted texture.
  ImGui::GetIO().Fonts->SetTexID(nullptr);
}

// Reads from whichever buffer is bound to GL_ARRAY_BUFFER at the time of the call. With ImGui's
// usual 20-byte vertex, firstVertex = 100 puts positions at byte 2000, texture coordinates at 2008
// and colours at 2016.
void OverlayPass::pointAttributes(std::size_t firstVertex) const {
  const auto at = [&](std::size_t member) {
    return reinterpret_cast<const void*>(firstVertex * sizeof(ImDrawVert) + member);
  };
  constexpr int stride = sizeof(ImDrawVert);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(ImDrawVert, uv)));
  // GL_TRUE maps the colour bytes 0 to 255 onto 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(ImDrawVert, col)));
}

void OverlayPass::render(const ImDrawData* data) {
  if (!program_.ok() || !data || data->CmdListsCount == 0 || data->TotalIdxCount == 0) return;
  const ImVec2 origin = data->DisplayPos, size = data->DisplaySize, scale = data->FramebufferScale;
  const float fbWidth = size.x * scale.x, fbHeight = size.y * scale.y;
  // A minimised window can have no area; leaving here also avoids the divisions by its size below.
  if (fbWidth <= 0 || fbHeight <= 0) return;

  Buffers& b = ring_[next_];
  next_ = (next_ + 1) % ring_.size();
  // The vertex array is bound first because the index buffer binding is stored in it.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
  reserve(GL_ARRAY_BUFFER, b.vertexBytes, static_cast<std::size_t>(data->TotalVtxCount) * sizeof(ImDrawVert));
  reserve(GL_ELEMENT_ARRAY_BUFFER, b.indexBytes,
          static_cast<std::size_t>(data->TotalIdxCount) * sizeof(ImDrawIdx));
  // Every list is in the buffers before the first draw reads them.
  std::size_t vertices = 0, indices = 0;
  // `vertices` and `indices` count elements, not bytes, and say where each list starts in the
  // shared buffers.
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList& list = *data->CmdLists[n];
    const std::size_t vtxBytes = static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert);
    const std::size_t idxBytes = static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertices * sizeof(ImDrawVert)),
                    static_cast<GLsizeiptr>(vtxBytes), list.VtxBuffer.Data);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(indices * sizeof(ImDrawIdx)),
                    static_cast<GLsizeiptr>(idxBytes), list.IdxBuffer.Data);
    vertices += static_cast<std::size_t>(list.VtxBuffer.Size);
    indices += static_cast<std::size_t>(list.IdxBuffer.Size);
  }

  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that an opaque target stays opaque: drawing alpha 0.5 over 1
  // gives 0.5 + 1 * 0.5 = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, static_cast<int>(fbWidth), static_cast<int>(fbHeight));
  program_.use();
  // Window pixels (y down) to clip space.
  glUniform4f(uToClip_, 2 / size.x, -2 / size.y, -1 - 2 * origin.x / size.x, 1 + 2 * origin.y / size.y);
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  unsigned boundTexture = 0;
  glBindTexture(GL_TEXTURE_2D, 0);

  // The second walk starts again from zero to find the same list starts.
  vertices = indices = 0;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList& list = *data->CmdLists[n];
    // No real offset equals SIZE_MAX, so the first drawn command of each list sets the attributes.
    std::size_t pointedAt = SIZE_MAX;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      // ImGui's own lists carry no callbacks; one from elsewhere runs, but cannot reset our state.
      if (cmd.UserCallback) {
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
        continue;
      }
      const float x0 = (cmd.ClipRect.x - origin.x) * scale.x, y0 = (cmd.ClipRect.y - origin.y) * scale.y;
      const float x1 = (cmd.ClipRect.z - origin.x) * scale.x, y1 = (cmd.ClipRect.w - origin.y) * scale.y;
      // A command clipped to nothing is skipped; a negative scissor width or height would be a GL
      // error.
      if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
      // The scissor box is measured from the bottom: with fbHeight 720, a clip from y 100 to 300
      // starts at 720 - 300 = 420 and is 200 high.
      glScissor(static_cast<int>(x0), static_cast<int>(fbHeight - y1), static_cast<int>(x1 - x0),
                static_cast<int>(y1 - y0));
      // A command's indices count from its own first vertex, so the attributes move whenever that
      // vertex changes; commands that share it skip the calls.
      if (const std::size_t first = vertices + cmd.VtxOffset; first != pointedAt) {
        pointAttributes(first);
        pointedAt = first;
      }
      if (textureOf(cmd) != boundTexture) {
        boundTexture = textureOf(cmd);
        glBindTexture(GL_TEXTURE_2D, boundTexture);
      }
      // With an index buffer bound, the last argument is a byte offset into it, not a memory
      // address.
      glDrawElements(GL_TRIANGLES, static_cast<int>(cmd.ElemCount), kIndexType,
                     reinterpret_cast<const void*>((indices + cmd.IdxOffset) * sizeof(ImDrawIdx)));
    }
    vertices += static_cast<std::size_t>(list.VtxBuffer.Size);
    indices += static_cast<std::size_t>(list.IdxBuffer.Size);
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace cm::desktop
