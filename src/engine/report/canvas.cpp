/*
 * Rasterises charts into one packed RGB buffer, three bytes per pixel, row by row from the top
 * left. Lines and text both end in fill, which clips to the image, so callers may draw past the
 * edges. Later drawing overwrites earlier drawing without blending, and the PNG encoder takes the
 * buffer as it stands.
 */
#include "engine/report/canvas.h"

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
// Compiled here, private to this file, so it never clashes with the copy the
// front end links.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace cm {

namespace {

// Matches the vertex stb_easy_font writes, three floats and four colour bytes, so its output can
// be read back as this type.
struct FontVertex {
  float x, y, z;
  unsigned char color[4];
};

// The font's quads for `s`, in font pixels.
std::vector<FontVertex> glyphQuads(const std::string& s) {
  // Allows 300 bytes a character plus 64 spare vertices: ten characters give 3000 / 16 + 64 = 251.
  // The resize below trims the unused tail.
  std::vector<FontVertex> v(s.size() * 300 / sizeof(FontVertex) + 64);
  std::string copy = s;
  const int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, v.data(),
                                        static_cast<int>(v.size() * sizeof(FontVertex)));
  v.resize(static_cast<size_t>(quads) * 4);
  return v;
}

}  // namespace

Canvas::Canvas(int width, int height, Rgb background)
    : px_(static_cast<size_t>(width) * height * 3), w_(width), h_(height) {
  fill(0, 0, w_, h_, background);
}

void Canvas::fill(int x0, int y0, int x1, int y1, Rgb c) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w_), y1 = std::min(y1, h_);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 3];
      p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
}

void Canvas::dot(int x, int y, Rgb c, int thickness) {
  // Division truncates towards zero, so thickness 2 covers x and x + 1, while thickness 3 covers x
  // - 1 to x + 1.
  const int lo = -(thickness - 1) / 2;
  fill(x + lo, y + lo, x + lo + thickness, y + lo + thickness, c);
}

void Canvas::line(float x0, float y0, float x1, float y1, Rgb c, int thickness, int dash) {
  const float len = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
  // One step per pixel of the longer axis leaves no gaps; the minimum of 1 avoids dividing by zero
  // for a zero-length line.
  const int steps = std::max(1, static_cast<int>(std::ceil(len)));
  for (int i = 0; i <= steps; ++i) {
    // With dash 4, steps 0 to 3 are drawn and 4 to 7 skipped.
    if (dash > 0 && (i / dash) % 2 == 1) continue;
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    dot(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)),
        c, thickness);
  }
}

void Canvas::text(int x, int y, const std::string& s, Rgb c, int scale) {
  const std::vector<FontVertex> v = glyphQuads(s);
  // Corners 0 and 2 of a quad are opposite, which is all fill needs.
  for (size_t q = 0; q + 3 < v.size(); q += 4)
    fill(x + static_cast<int>(v[q].x * scale), y + static_cast<int>(v[q].y * scale),
         x + static_cast<int>(v[q + 2].x * scale), y + static_cast<int>(v[q + 2].y * scale), c);
}

int Canvas::textWidth(const std::string& s, int scale) {
  std::string copy = s;
  return stb_easy_font_width(copy.data()) * scale;
}

int Canvas::textHeight(int scale) {
  return 8 * scale;
}

Rgb Canvas::pixel(int x, int y) const {
  const uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 3];
  return {p[0], p[1], p[2]};
}

std::string Canvas::png() const {
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<char*>(data), size);
      },
      &out, w_, h_, 3, px_.data(), w_ * 3);
  return out;
}

}  // namespace cm
