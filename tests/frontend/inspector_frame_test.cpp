// The inspector on screen, in pixels: the real program draws a part in front
// of a fixed camera with and without a tap on it; the tapped part is drawn
// tinted and its card opens at the top right.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/layout_report.h"

namespace {

using cm::test::Entry;

constexpr int kWidth = 1280, kHeight = 720;

struct Shot {
  std::vector<unsigned char> px;
  int width = kWidth, height = kHeight;
  std::vector<Entry> layout;  // --ui-layout
  bool ok() const { return !px.empty(); }
  const Entry* find(const std::string& label, const std::string& kind) const {
    for (const Entry& e : layout)
      if (e.label == label && e.kind == kind) return &e;
    return nullptr;
  }
  // Pixels of white text (every channel above 200) in a rectangle.
  int whitePixels(float x, float y, float w, float h) const {
    int n = 0;
    for (int j = static_cast<int>(y); j < static_cast<int>(y + h) && j < height; ++j)
      for (int i = static_cast<int>(x); i < static_cast<int>(x + w) && i < width; ++i) {
        const unsigned char* p = &px[(static_cast<size_t>(j) * width + i) * 4];
        n += p[0] > 200 && p[1] > 200 && p[2] > 200;
      }
    return n;
  }
  // Mean of one channel (0 red, 1 green, 2 blue) over a square around (x, y).
  float mean(int x, int y, int channel, int r = 6) const {
    float s = 0;
    for (int j = y - r; j <= y + r; ++j)
      for (int i = x - r; i <= x + r; ++i)
        s += px[(static_cast<size_t>(j) * width + i) * 4 + channel] / 255.0f;
    return s / static_cast<float>((2 * r + 1) * (2 * r + 1));
  }
};

// A box part (`size` metres, grey unless `color` says) 5 m in front of the
// camera, in a window of width × height; `camera` adds fields to the camera,
// `objects` more objects to the scene (each with a leading comma).
Shot render(const std::string& extra, int width = kWidth, int height = kHeight,
            const std::string& size = "1.5", const std::string& camera = "",
            const std::string& color = "0.5, 0.5, 0.5", const std::string& objects = "") {
  const auto dir =
      std::filesystem::temp_directory_path() / ("carmech_inspector_" + std::to_string(::getpid()) +
                                                (extra.empty() ? "_plain" : "_pick") + std::to_string(width));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "scene.json") << R"({"objects": [
    {"name": "camera", "position": [0, 0, -5], "components": [{"type": "Camera", "fieldOfView": 50)"
                                    << camera << R"(}]},
    {"name": "widget", "components": [{"type": "Shape", "mesh": "Box", "size": [)"
                                    << size << ", " << size << ", " << size << R"(],
      "color": [)" << color << R"(]}, {"type": "PartInfo", "title": "Widget",
      "explanation": "A grey box that stands for a part of the car."}]})"
                                    << objects << "]}";
  const std::string png = (dir / "shot.png").string(), layout = (dir / "layout.json").string();
  const std::string window = std::to_string(width) + "x" + std::to_string(height);
  const std::string cmd = std::string(XVFB_RUN) + " -a -s '-screen 0 1280x1280x24' " + CARMECH_PROGRAM +
                          " --scene " + (dir / "scene.json").string() + " --window " + window + " " + extra +
                          " --screenshot " + png + " --screenshot-frames 8 --ui-layout " + layout +
                          " --settings " + (dir / "settings.json").string() + " > " +
                          (dir / "log.txt").string() + " 2>&1";
  Shot s;
  s.width = width;
  s.height = height;
  if (std::system(cmd.c_str()) == 0) {
    int w = 0, h = 0, n = 0;
    if (unsigned char* data = stbi_load(png.c_str(), &w, &h, &n, 4)) {
      if (w == width && h == height) s.px.assign(data, data + static_cast<size_t>(w) * h * 4);
      stbi_image_free(data);
    }
    s.layout = cm::test::readLayout(layout);
  }
  std::filesystem::remove_all(dir);
  return s;
}

TEST(InspectorFrame, TappedPartIsTintedAndItsCardOpens) {
  const Shot plain = render(""), picked = render("--pick 640,360");
  ASSERT_TRUE(plain.ok() && picked.ok()) << "no 1280x720 screenshots";
  // The part's face takes the cool pick tint: bluer than before, against red.
  const float before = plain.mean(640, 360, 2) - plain.mean(640, 360, 0);
  const float after = picked.mean(640, 360, 2) - picked.mean(640, 360, 0);
  EXPECT_GT(after - before, 0.05f) << "blue minus red " << before << " -> " << after;
  // The card window stands beside the part, where it is reported.
  const Entry* card = picked.find("Widget", "window");
  const Entry* part = picked.find("Widget", "picked");
  ASSERT_TRUE(card && part) << "no card or picked part in the layout report";
  EXPECT_TRUE(card->x >= part->x + part->w || card->x + card->w <= part->x) << "the card covers the part";
  const int cx = static_cast<int>(card->cx()), cy = static_cast<int>(card->cy());
  float changed = 0;
  for (int c = 0; c < 3; ++c) changed += std::abs(picked.mean(cx, cy, c, 20) - plain.mean(cx, cy, c, 20));
  EXPECT_GT(changed, 0.1f) << "no card drawn";
}

// What the inspector's windows hold is drawn, not only their frames: the
// card's explanation, its Close control and the Power path box's label each
// show their white text. (A clip rectangle turned upside down on its way to
// GL cuts all of it away and leaves the windows' frames.)
TEST(InspectorFrame, TheCardsTextCloseAndPowerPathBoxAreDrawn) {
  const Shot picked = render("--pick 640,360");
  ASSERT_TRUE(picked.ok()) << "no 1280x720 screenshot";
  const Entry* card = picked.find("Widget", "window");
  const Entry* close = picked.find("Close", "close");
  const Entry* box = picked.find("Power path", "toggle");
  ASSERT_TRUE(card && close && box)
      << "the card, its Close or the Power path box is not in the layout report";
  struct Region {
    const char* what;
    float x, y, w, h;
  };
  // The card's body: below its 28-pixel title bar, above its Close.
  const Region regions[] = {
      {"the card's explanation", card->x, card->y + 28, card->w, close->y - card->y - 28},
      {"Close", close->x, close->y, close->w, close->h},
      {"Power path", box->x, box->y, box->w, box->h}};
  for (const Region& r : regions)
    EXPECT_GT(picked.whitePixels(r.x, r.y, r.w, r.h), 40) << r.what << " has no text drawn";
}

// A caption wider than a phone's screen is drawn smaller, whole on the screen.
TEST(InspectorFrame, ACaptionWiderThanThePhoneShrinksToFitIt) {
  const std::string caption = "Hold the accelerator and let the clutch up slowly to pull away";
  const Shot shot = render("", 360, 640, "1.5", "", "0.5, 0.5, 0.5",
                           R"(, {"name": "hint", "components": [{"type": "Text", "text": ")" + caption +
                               R"(", "fontSize": 24}]})");
  ASSERT_TRUE(shot.ok()) << "no 360x640 screenshot";
  const Entry* label = shot.find(caption, "label");
  ASSERT_TRUE(label) << "the caption is not in the layout report";
  EXPECT_GE(label->x, 0);
  EXPECT_LE(label->x + label->w, 360) << "the caption runs off the screen";
  EXPECT_GT(shot.whitePixels(label->x, label->y, label->w, label->h), 100) << "and it is drawn";
}

// On a screen held upright a camera's uprightLift moves its picture up: a
// small part straight ahead is drawn a tenth of the height above the middle,
// and a tap there (not in the middle) picks it. Drawing and picking must agree.
TEST(InspectorFrame, AnUprightScreensLiftMovesThePictureAndTheTapTogether) {
  constexpr int kW = 400, kH = 800;
  const std::string lift = ", \"uprightLift\": 0.1";
  const Shot plain = render("", kW, kH, "0.4", lift, "0.8, 0.1, 0.1");
  const Shot picked = render("--pick 200,320", kW, kH, "0.4", lift, "0.8, 0.1, 0.1");
  ASSERT_TRUE(plain.ok() && picked.ok()) << "no 400x800 screenshots";
  // The red box is drawn at 320 (80 px up), with the bluish sky in the middle.
  auto blueness = [&](int y) { return plain.mean(200, y, 2) - plain.mean(200, y, 0); };
  EXPECT_LT(blueness(320), -0.2f) << "no part drawn 80 px above the middle";
  EXPECT_GT(blueness(400), 0.05f) << "the part is drawn in the middle: the picture is not lifted";
  const float before = plain.mean(200, 320, 2) - plain.mean(200, 320, 0);
  const float after = picked.mean(200, 320, 2) - picked.mean(200, 320, 0);
  EXPECT_GT(after - before, 0.05f) << "the tap on the drawn part did not pick it";
}

}  // namespace
