// A small RGB raster for charts: filled rectangles, lines, text in the
// stb_easy_font bitmap font, and PNG encoding through stb_image_write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cm {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

class Canvas {
 public:
  Canvas(int width, int height, Rgb background);
  int width() const { return w_; }
  int height() const { return h_; }

  void fill(int x0, int y0, int x1, int y1, Rgb c);  // [x0, x1) × [y0, y1), clipped
  // A line `thickness` pixels wide; `dash` > 0 draws dashes of that length.
  void line(float x0, float y0, float x1, float y1, Rgb c, int thickness = 1, int dash = 0);
  // Text with its top-left corner at (x, y), each font pixel `scale` pixels wide.
  void text(int x, int y, const std::string& s, Rgb c, int scale = 2);
  static int textWidth(const std::string& s, int scale = 2);
  static int textHeight(int scale = 2);

  Rgb pixel(int x, int y) const;
  // The image as a PNG file.
  std::string png() const;

 private:
  void dot(int x, int y, Rgb c, int thickness);
  std::vector<uint8_t> px_;
  int w_, h_;
};

}  // namespace cm
