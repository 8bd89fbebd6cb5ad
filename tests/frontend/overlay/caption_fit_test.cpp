// A pad's caption in the overlay's own font: on one line while that reads at
// 13 px or more, broken at a space onto two lines when one would be smaller
// and two are larger, and as large as fits when neither reads.
#include <gtest/gtest.h>
#include <imgui/imgui.h>

#include <string>
#include <vector>

#include "frontend/overlay/ui_draw.h"
#include "frontend/overlay/ui_fonts.h"

namespace cm::frontend {
namespace {

class CaptionFit : public ::testing::Test {
 protected:
  void SetUp() override {
    ImGui::CreateContext();
    loadUiFonts();
    ImGui::GetIO().Fonts->Build();
  }
  void TearDown() override { ImGui::DestroyContext(); }
  static float width(const std::string& text, float size) {
    return textSize(uiFonts().text, size, text.c_str()).x;
  }
};

TEST_F(CaptionFit, OneLineWhileItReadsTwoWhenThatReadsLarger) {
  // A phone's caption size (22 × 52/68) in pads about a cell wide and tall, and one twice as wide.
  const float wanted = 22 * 52.0f / 68;
  struct Case {
    std::string caption;
    float w, h;
    size_t lines;
  };
  const Case cases[] = {
      {"Start", 68, 54, 1},         // fits whole
      {"Stop engine", 60, 54, 2},   // 11.6 px on one line; "Stop" / "engine" at full size
      {"Stop engine", 136, 54, 1},  // a wide pad keeps it on one line
      {"Stop engine", 60, 20, 1},   // no room for two lines: one, as large as fits
      {"Cranking…", 60, 54, 1},     // no space to break at: one line, smaller
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption + " in " + std::to_string(c.w) + "x" + std::to_string(c.h));
    const FittedCaption fit = fitCaption(uiFonts().text, c.caption, wanted, c.w, c.h);
    ASSERT_EQ(fit.lines.size(), c.lines);
    EXPECT_LE(fit.size, wanted);
    EXPECT_LE(fit.size * static_cast<float>(fit.lines.size()), c.h);
    for (const std::string& line : fit.lines) EXPECT_LE(width(line, fit.size), c.w + 0.01f) << line;
  }
  const FittedCaption broken = fitCaption(uiFonts().text, "Stop engine", wanted, 60, 54);
  EXPECT_EQ(broken.lines, (std::vector<std::string>{"Stop", "engine"}));
  EXPECT_GE(broken.size, kSmallestText);
}

}  // namespace
}  // namespace cm::frontend
