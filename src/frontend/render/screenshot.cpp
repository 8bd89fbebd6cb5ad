#include "frontend/render/screenshot.h"

#include <stb/stb_image_write.h>

#include <algorithm>

#include "frontend/render/gl.h"

namespace cm::frontend {

std::vector<unsigned char> readFramebuffer(int w, int h) {
  std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL counts rows from the bottom.
  std::vector<unsigned char> flipped(px.size());
  for (int y = 0; y < h; ++y)
    std::copy_n(&px[static_cast<size_t>(h - 1 - y) * w * 4], w * 4, &flipped[static_cast<size_t>(y) * w * 4]);
  return flipped;
}

bool writeScreenshot(const std::string& path, int w, int h) {
  const std::vector<unsigned char> px = readFramebuffer(w, h);
  return stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4) != 0;
}

}  // namespace cm::frontend
