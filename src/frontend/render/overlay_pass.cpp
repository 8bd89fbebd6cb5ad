/*
 * Turns ImGui's draw data into GL draws, with a shortcut for the one list that seldom changes.
 * render first asks keep whether the steady list still matches its stored copy, then gathers the
 * geometry as batches and uploads them together. If the list changed, drawPicture redraws it into
 * an offscreen texture; the screen then gets the lists in order, with rectangles of that texture
 * in place of the steady one. Batches are found by position, one per list followed by the tiles
 * and the live list, so gathering and drawing must agree on that order.
 */
#include "frontend/render/overlay_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "frontend/render/gl.h"

namespace cm::frontend {
namespace {

constexpr unsigned kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
constexpr int kTile = 32;  // framebuffer pixels on a side of the picture's tiles

// Grows the bound buffer to at least `bytes`; its old contents are not kept.
void reserve(unsigned target, std::size_t& allocated, std::size_t bytes) {
  if (bytes <= allocated) return;
  // Half as much again leaves room to grow: a request for 1000 bytes allocates 1500, and later
  // ones up to 1500 reuse the storage.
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
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)));
  return texture;
}

unsigned textureOf(const ImDrawCmd& cmd) {
  return static_cast<unsigned>(reinterpret_cast<std::intptr_t>(cmd.GetTexID()));
}

// Compares raw bytes. The size test comes first because an empty ImVector may have a null Data,
// which memcmp must not be given.
template <class T>
bool sameData(const ImVector<T>& a, const ImVector<T>& b) {
  return a.Size == b.Size && (a.Size == 0 || std::memcmp(a.Data, b.Data, sizeof(T) * a.Size) == 0);
}

// Goes field by field, since padding inside ImDrawCmd could differ between equal commands.
// Textures count by ID alone, so new pixels under an old ID are not noticed as a change.
bool sameCommands(const ImVector<ImDrawCmd>& a, const ImVector<ImDrawCmd>& b) {
  if (a.Size != b.Size) return false;
  for (int i = 0; i < a.Size; ++i) {
    const ImDrawCmd &x = a[i], &y = b[i];
    if (x.ClipRect.x != y.ClipRect.x || x.ClipRect.y != y.ClipRect.y || x.ClipRect.z != y.ClipRect.z ||
        x.ClipRect.w != y.ClipRect.w || x.TextureId != y.TextureId || x.VtxOffset != y.VtxOffset ||
        x.IdxOffset != y.IdxOffset || x.ElemCount != y.ElemCount || x.UserCallback != y.UserCallback ||
        x.UserCallbackData != y.UserCallbackData)
      return false;
  }
  return true;
}

// Which tiles of a `columns` × `rows` grid a list's triangles touch, inside their clip rectangles.
std::vector<unsigned char> touchedTiles(const ImDrawList& list, ImVec2 origin, ImVec2 scale, int columns,
                                        int rows) {
  std::vector<unsigned char> touched(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  for (const ImDrawCmd& cmd : list.CmdBuffer) {
    if (cmd.UserCallback) continue;
    const float cx0 = (cmd.ClipRect.x - origin.x) * scale.x, cy0 = (cmd.ClipRect.y - origin.y) * scale.y;
    const float cx1 = (cmd.ClipRect.z - origin.x) * scale.x, cy1 = (cmd.ClipRect.w - origin.y) * scale.y;
    for (unsigned k = 0; k + 2 < cmd.ElemCount; k += 3) {
      // The box starts inside out, at the clip rectangle's opposite edges, so that the corners can
      // only widen it. A triangle wholly to one side of the clip ends with no width or height
      // after the clamp and is skipped.
      float x0 = cx1, y0 = cy1, x1 = cx0, y1 = cy0;
      for (unsigned corner = 0; corner < 3; ++corner) {
        const ImVec2 p =
            list.VtxBuffer[static_cast<int>(cmd.VtxOffset +
                                            list.IdxBuffer[static_cast<int>(cmd.IdxOffset + k + corner)])]
                .pos;
        const float x = (p.x - origin.x) * scale.x, y = (p.y - origin.y) * scale.y;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
      x0 = std::max(x0, cx0), y0 = std::max(y0, cy0), x1 = std::min(x1, cx1), y1 = std::min(y1, cy1);
      if (x1 <= x0 || y1 <= y0) continue;
      // The triangle's whole box is marked, which may include tiles the triangle itself misses. A
      // box from x 40 to 70 marks columns 40 / 32 = 1 to 70 / 32 = 2.
      const int tx0 = std::max(0, static_cast<int>(x0) / kTile);
      const int tx1 = std::min(columns - 1, static_cast<int>(std::ceil(x1)) / kTile);
      const int ty0 = std::max(0, static_cast<int>(y0) / kTile);
      const int ty1 = std::min(rows - 1, static_cast<int>(std::ceil(y1)) / kTile);
      for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx) touched[static_cast<std::size_t>(ty * columns + tx)] = 1;
    }
  }
  return touched;
}

}  // namespace

OverlayPass::OverlayPass() : program_("overlay"), composite_("overlay_picture") {
  uToClip_ = program_.uniform("uToClip");
  uTexture_ = program_.uniform("uTexture");
  uCompositeToClip_ = composite_.uniform("uToClip");
  uPicture_ = composite_.uniform("uPicture");
  fontTexture_ = uploadFontAtlas();
  glGenVertexArrays(1, &vao_);
  for (Buffers& b : ring_) {
    glGenBuffers(1, &b.vertices);
    glGenBuffers(1, &b.indices);
  }
  glBindVertexArray(vao_);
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
  glDeleteFramebuffers(1, &picture_.framebuffer);
  glDeleteTextures(1, &picture_.texture);
  glDeleteVertexArrays(1, &vao_);
  glDeleteTextures(1, &fontTexture_);
  ImGui::GetIO().Fonts->SetTexID(nullptr);
}

// Works on the bound vertex array and array buffer, so upload must have run. With ImGui's default
// 20-byte vertex, firstVertex 100 puts uv at 100 * 20 + 8 = 2008 bytes.
void OverlayPass::pointAttributes(std::size_t firstVertex) const {
  const auto at = [&](std::size_t member) {
    return reinterpret_cast<const void*>(firstVertex * sizeof(ImDrawVert) + member);
  };
  constexpr int stride = sizeof(ImDrawVert);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(ImDrawVert, uv)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(ImDrawVert, col)));
}

void OverlayPass::upload(std::vector<Batch>& batches) {
  std::size_t vertices = 0, indices = 0;
  // Lays the batches end to end: vertex counts of 100, 0 and 40 start at 0, 100 and 100. The draws
  // find their data through these starts.
  for (Batch& b : batches) {
    b.firstVertex = vertices;
    b.firstIndex = indices;
    vertices += b.vertexCount;
    indices += b.indexCount;
  }
  Buffers& ring = ring_[next_];
  next_ = (next_ + 1) % ring_.size();
  // The index buffer binding is part of the vertex array's state, so the array is bound first.
  // Both buffers stay bound for the draws that follow.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, ring.vertices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ring.indices);
  reserve(GL_ARRAY_BUFFER, ring.vertexBytes, vertices * sizeof(ImDrawVert));
  reserve(GL_ELEMENT_ARRAY_BUFFER, ring.indexBytes, indices * sizeof(ImDrawIdx));
  // Everything is in the buffers before the first draw reads them.
  for (const Batch& b : batches) {
    if (b.vertexCount == 0) continue;
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(b.firstVertex * sizeof(ImDrawVert)),
                    static_cast<GLsizeiptr>(b.vertexCount * sizeof(ImDrawVert)), b.vertices);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(b.firstIndex * sizeof(ImDrawIdx)),
                    static_cast<GLsizeiptr>(b.indexCount * sizeof(ImDrawIdx)), b.indices);
  }
}

// Sets the state that drawList relies on, for the screen and the picture alike, and leaves
// program_ in use. The y scale is negative because window y runs down: with a 720-high display at
// origin 0, y 0 maps to 1 and y 720 to -2 + 1 = -1.
void OverlayPass::setImGuiState(const ImDrawData& data) {
  const ImVec2 origin = data.DisplayPos, size = data.DisplaySize, scale = data.FramebufferScale;
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Colour blended by its alpha; alpha accumulated as coverage, so that a picture drawn onto clear
  // pixels holds premultiplied colour.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, static_cast<int>(size.x * scale.x), static_cast<int>(size.y * scale.y));
  // Window pixels (y down) to clip space.
  const float toClip[4] = {2 / size.x, -2 / size.y, -1 - 2 * origin.x / size.x, 1 + 2 * origin.y / size.y};
  // Uniforms go to the program in use, so each program is bound for its own; program_ comes last
  // because the lists are drawn with it.
  composite_.use();
  glUniform4fv(uCompositeToClip_, 1, toClip);
  glUniform1i(uPicture_, 0);
  program_.use();
  glUniform4fv(uToClip_, 1, toClip);
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
}

void OverlayPass::drawList(const ImDrawList& list, const Batch& batch, const ImDrawData& data,
                           float fbHeight) {
  const ImVec2 origin = data.DisplayPos, scale = data.FramebufferScale;
  // No real offset equals SIZE_MAX, so the first draw sets the attributes. Texture 0 is a possible
  // value, hence the separate flag instead of a reserved number.
  std::size_t pointedAt = SIZE_MAX;
  unsigned bound = 0;
  bool anyBound = false;
  for (const ImDrawCmd& cmd : list.CmdBuffer) {
    // ImGui's own lists carry no callbacks; one from elsewhere runs, but cannot reset our state.
    if (cmd.UserCallback) {
      if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
      continue;
    }
    const float x0 = (cmd.ClipRect.x - origin.x) * scale.x, y0 = (cmd.ClipRect.y - origin.y) * scale.y;
    const float x1 = (cmd.ClipRect.z - origin.x) * scale.x, y1 = (cmd.ClipRect.w - origin.y) * scale.y;
    if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
    // GL measures the scissor from the bottom edge: in a 720-pixel frame, a clip from y 100 to 300
    // starts at 720 - 300 = 420 and is 200 high. Empty or inverted clips were dropped above, as a
    // negative size is a GL error.
    glScissor(static_cast<int>(x0), static_cast<int>(fbHeight - y1), static_cast<int>(x1 - x0),
              static_cast<int>(y1 - y0));
    // Indices count from the command's own first vertex, so the attributes are moved there instead
    // of rewriting the indices; consecutive commands with the same start share the setup.
    if (const std::size_t first = batch.firstVertex + cmd.VtxOffset; first != pointedAt) {
      pointAttributes(first);
      pointedAt = first;
    }
    if (!anyBound || textureOf(cmd) != bound) {
      bound = textureOf(cmd);
      anyBound = true;
      glBindTexture(GL_TEXTURE_2D, bound);
    }
    glDrawElements(GL_TRIANGLES, static_cast<int>(cmd.ElemCount), kIndexType,
                   reinterpret_cast<const void*>((batch.firstIndex + cmd.IdxOffset) * sizeof(ImDrawIdx)));
  }
}

// A true result commits the caller to drawPicture in the same frame, since the copy already
// matches and the next call would report no change. The picture's width and height are left alone
// here, so that drawPicture can tell whether its texture needs resizing.
bool OverlayPass::keep(const ImDrawList& steady, const ImDrawData& data, int fbWidth, int fbHeight) {
  Picture& p = picture_;
  const ImVec2 origin = data.DisplayPos, scale = data.FramebufferScale;
  if (p.width == fbWidth && p.height == fbHeight && p.origin.x == origin.x && p.origin.y == origin.y &&
      p.scale.x == scale.x && p.scale.y == scale.y && sameData(p.vertices, steady.VtxBuffer) &&
      sameData(p.indices, steady.IdxBuffer) && sameCommands(p.commands, steady.CmdBuffer))
    return false;
  p.vertices = steady.VtxBuffer;
  p.indices = steady.IdxBuffer;
  p.commands = steady.CmdBuffer;
  p.origin = origin;
  p.scale = scale;
  // Runs of touched tiles along each row, as rectangles in window pixels.
  const int columns = (fbWidth + kTile - 1) / kTile, rows = (fbHeight + kTile - 1) / kTile;
  const std::vector<unsigned char> touched = touchedTiles(steady, origin, scale, columns, rows);
  p.tileVertices.clear();
  p.tileIndices.clear();
  // Tile edges are cut to the frame: 1000 pixels make 32 columns, and the last one's right edge
  // moves from 1024 to 1000.
  const auto windowPoint = [&](int x, int y) {
    return ImVec2(origin.x + static_cast<float>(std::min(x, fbWidth)) / scale.x,
                  origin.y + static_cast<float>(std::min(y, fbHeight)) / scale.y);
  };
  for (int ty = 0; ty < rows; ++ty)
    for (int tx = 0; tx < columns;) {
      if (!touched[static_cast<std::size_t>(ty * columns + tx)]) {
        ++tx;
        continue;
      }
      // One rectangle covers a whole run: touched columns 3, 4 and 5 give x from 96 to 192.
      const int start = tx;
      while (tx < columns && touched[static_cast<std::size_t>(ty * columns + tx)]) ++tx;
      const auto first = static_cast<ImDrawIdx>(p.tileVertices.size());
      const ImVec2 a = windowPoint(start * kTile, ty * kTile), b = windowPoint(tx * kTile, (ty + 1) * kTile);
      for (const ImVec2 corner : {a, ImVec2(b.x, a.y), b, ImVec2(a.x, b.y)})
        p.tileVertices.push_back(ImDrawVert{corner, ImVec2(0, 0), IM_COL32_WHITE});
      for (int i : {0, 1, 2, 0, 2, 3}) p.tileIndices.push_back(static_cast<ImDrawIdx>(first + i));
    }
  return true;
}

void OverlayPass::drawPicture(const ImDrawList& steady, const Batch& batch, const ImDrawData& data,
                              int fbWidth, int fbHeight) {
  Picture& p = picture_;
  int target = 0;
  // The picture is drawn in the middle of the caller's frame, so the caller's framebuffer is
  // looked up now and bound again at the end.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  if (p.width != fbWidth || p.height != fbHeight) {
    if (!p.texture) glGenTextures(1, &p.texture);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, fbWidth, fbHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (!p.framebuffer) glGenFramebuffers(1, &p.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.texture, 0);
    p.width = fbWidth;
    p.height = fbHeight;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
  // The scissor also limits glClear, so it is off until the whole picture is transparent;
  // setImGuiState turns it on again.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  setImGuiState(data);
  drawList(steady, batch, data, static_cast<float>(fbHeight));
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<unsigned>(target));
}

void OverlayPass::render(const ImDrawData* data, const ImDrawList* steady, const ImDrawList* live) {
  if (!program_.ok() || !composite_.ok() || !data) return;
  const ImVec2 size = data->DisplaySize, scale = data->FramebufferScale;
  const int fbWidth = static_cast<int>(size.x * scale.x), fbHeight = static_cast<int>(size.y * scale.y);
  if (fbWidth <= 0 || fbHeight <= 0) return;
  const int lists = data->CmdListsCount;
  // A steady list that is null or not in data gives an index equal to lists, and the lists are
  // then all drawn directly.
  const auto steadyIndex =
      static_cast<std::size_t>(std::find(data->CmdLists, data->CmdLists + lists, steady) - data->CmdLists);
  if (steadyIndex == static_cast<std::size_t>(lists)) steady = nullptr;
  if (live && live->IdxBuffer.Size == 0) live = nullptr;
  // This runs before the batches are gathered, because keep rebuilds the tile vectors that a batch
  // points into.
  const bool redraw = steady && keep(*steady, *data, fbWidth, fbHeight);

  // This frame's draws: ImGui's lists (the steady one only when its picture is redrawn), the picture's
  // tiles, the live list.
  batches_.clear();
  for (int n = 0; n < lists; ++n) {
    const ImDrawList& list = *data->CmdLists[n];
    // An empty batch holds the place of a list that needs no upload, so batches_[n] still belongs
    // to list n.
    if (&list == steady && !redraw)
      batches_.emplace_back();
    else
      batches_.push_back(Batch{list.VtxBuffer.Data, list.IdxBuffer.Data,
                               static_cast<std::size_t>(list.VtxBuffer.Size),
                               static_cast<std::size_t>(list.IdxBuffer.Size)});
  }
  batches_.push_back(Batch{picture_.tileVertices.data(), picture_.tileIndices.data(),
                           steady ? picture_.tileVertices.size() : 0,
                           steady ? picture_.tileIndices.size() : 0});
  batches_.push_back(live ? Batch{live->VtxBuffer.Data, live->IdxBuffer.Data,
                                  static_cast<std::size_t>(live->VtxBuffer.Size),
                                  static_cast<std::size_t>(live->IdxBuffer.Size)}
                          : Batch{});
  upload(batches_);
  const Batch& tiles = batches_[static_cast<std::size_t>(lists)];
  const Batch& liveBatch = batches_[static_cast<std::size_t>(lists) + 1];

  if (redraw) drawPicture(*steady, batches_[steadyIndex], *data, fbWidth, fbHeight);
  setImGuiState(*data);
  const float height = static_cast<float>(fbHeight);
  // With no steady list to lie over, the live list goes beneath the others.
  if (live && !steady) drawList(*live, liveBatch, *data, height);
  for (int n = 0; n < lists; ++n) {
    const ImDrawList& list = *data->CmdLists[n];
    if (&list != steady) {
      drawList(list, batches_[static_cast<std::size_t>(n)], *data, height);
      continue;
    }
    if (tiles.indexCount > 0) {
      // The picture holds premultiplied colour.
      composite_.use();
      // Half-transparent full red is stored as 0.5 with alpha 0.5; multiplying by alpha again
      // would darken it to 0.25.
      glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // The scissor may still hold the last clip rectangle drawn with, so it is opened to the full
      // frame.
      glScissor(0, 0, fbWidth, fbHeight);
      glBindTexture(GL_TEXTURE_2D, picture_.texture);
      pointAttributes(tiles.firstVertex);
      glDrawElements(GL_TRIANGLES, static_cast<int>(tiles.indexCount), kIndexType,
                     reinterpret_cast<const void*>(tiles.firstIndex * sizeof(ImDrawIdx)));
      // drawList sets neither blending nor program, so both go back before the live list and any
      // that follow.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      program_.use();
    }
    if (live) drawList(*live, liveBatch, *data, height);
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace cm::frontend
