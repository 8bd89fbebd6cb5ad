/*
 * Reads the bound framebuffer into memory, turns its rows over and encodes them to a PNG string,
 * so no file is touched until the encoding has succeeded.
 */
#include "frontend/render/screenshot.h"

#include <stb/stb_image_write.h>

#include <algorithm>

#include "engine/files/file_io.h"
#include "frontend/render/gl.h"

namespace cm::frontend {

std::vector<unsigned char> readFramebuffer(int w, int h) {
  std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL counts rows from the bottom.
  std::vector<unsigned char> flipped(px.size());
  // Row y comes from row h - 1 - y: with three rows, row 0 takes row 2.
  for (int y = 0; y < h; ++y)
    std::copy_n(&px[static_cast<size_t>(h - 1 - y) * w * 4], w * 4, &flipped[static_cast<size_t>(y) * w * 4]);
  return flipped;
}

bool writeScreenshot(const std::string& path, int w, int h, std::string& error) {
  const std::vector<unsigned char> px = readFramebuffer(w, h);
  std::string png;
  // Captures nothing, so it converts to the plain function pointer stb takes; the string arrives
  // through the context argument.
  auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (stbi_write_png_to_func(append, &png, w, h, 4, px.data(), w * 4) == 0) {
    error = path + ": cannot encode the frame as PNG";
    return false;
  }
  return files::writeAtomic(path, png, error);
}

}  // namespace cm::frontend
