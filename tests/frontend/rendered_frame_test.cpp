// Renders tests/frontend/look_scene.json with the real program under Xvfb and
// reads the screenshots back: the look's promises are checked in pixels.
// Each quality level is rendered once and shared by the tests.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Rgb {
  float r = 0, g = 0, b = 0;
  float luma() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

float hueDegrees(Rgb c) {
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), d = hi - lo;
  if (d <= 0) return 0;
  float h = hi == c.r   ? std::fmod((c.g - c.b) / d, 6.0f)
            : hi == c.g ? (c.b - c.r) / d + 2
                        : (c.r - c.g) / d + 4;
  h *= 60;
  return h < 0 ? h + 360 : h;
}

float hueDistance(float a, float b) {
  const float d = std::fabs(a - b);
  return std::min(d, 360 - d);
}

float colourDistance(Rgb a, Rgb b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

struct Frame {
  std::vector<unsigned char> px;  // RGBA rows from the top
  bool ok() const { return px.size() == static_cast<size_t>(kWidth) * kHeight * 4; }
  Rgb at(int x, int y) const {
    const unsigned char* p = &px[(static_cast<size_t>(y) * kWidth + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }
  // Mean colour of the (2r+1)² pixels around (x, y).
  Rgb mean(int x, int y, int r = 4) const {
    Rgb s;
    int n = 0;
    for (int j = y - r; j <= y + r; ++j)
      for (int i = x - r; i <= x + r; ++i) {
        const Rgb c = at(std::clamp(i, 0, kWidth - 1), std::clamp(j, 0, kHeight - 1));
        s = {s.r + c.r, s.g + c.g, s.b + c.b};
        ++n;
      }
    return {s.r / n, s.g / n, s.b / n};
  }
};

// Where a world point lands on screen for the fixture's camera: at (0, 4, -9),
// pitched down 18° about x, 50° vertical field of view, 1280 × 720.
struct Pixel {
  int x, y;
};
Pixel project(float x, float y, float z) {
  const float pitch = 18.0f * 3.14159265f / 180.0f;
  const float vx = x, vy = y - 4, vz = z + 9;
  const float up = vy * std::cos(pitch) + vz * std::sin(pitch);
  const float ahead = -vy * std::sin(pitch) + vz * std::cos(pitch);
  const float f = 1.0f / std::tan(25.0f * 3.14159265f / 180.0f);
  const float aspect = static_cast<float>(kWidth) / kHeight;
  return {static_cast<int>(kWidth * 0.5f * (1 + f * vx / (ahead * aspect))),
          static_cast<int>(kHeight * 0.5f * (1 - f * up / ahead))};
}

// The screenshot of `scene` at a quality level after `frames` frames, taken once per run.
const Frame& rendered(const std::string& scene, int quality, int frames = 3) {
  static std::map<std::string, Frame> cache;
  const std::string key = scene + " " + std::to_string(quality);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  const auto dir = std::filesystem::temp_directory_path() / ("carmech_look_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string png = (dir / "frame.png").string();
  const std::string cmd = std::string(XVFB_RUN) + " -a -s '-screen 0 1280x720x24' " + CARMECH_PROGRAM +
                          " --scene " + scene + " --quality " + std::to_string(quality) + " --screenshot " +
                          png + " --screenshot-frames " + std::to_string(frames) + " --settings " +
                          (dir / "settings.json").string() + " > " + (dir / "log.txt").string() + " 2>&1";
  Frame f;
  if (std::system(cmd.c_str()) == 0) {
    int w = 0, h = 0, n = 0;
    if (unsigned char* data = stbi_load(png.c_str(), &w, &h, &n, 4)) {
      if (w == kWidth && h == kHeight) f.px.assign(data, data + static_cast<size_t>(w) * h * 4);
      stbi_image_free(data);
    }
  }
  std::filesystem::remove_all(dir);
  return cache.emplace(key, std::move(f)).first->second;
}

const Frame& frameOrFail(int quality, const std::string& scene = LOOK_SCENE, int frames = 3) {
  const Frame& f = rendered(scene, quality, frames);
  EXPECT_TRUE(f.ok()) << "no 1280x720 screenshot of " << scene << " at quality " << quality;
  return f;
}

// The same colour as polished steel and as paint: the material changes what
// the part looks like, and steel's faces flash where paint stays matte.
TEST(RenderedFrame, SteelAndPaintOfOneColourLookDifferent) {
  const Frame& f = frameOrFail(2);
  if (!f.ok()) return;
  // Front faces (facing the camera) of the gear's web and of the box, same orientation.
  const Pixel gear = project(-4.5f + 0.45f, 1.2f + 0.3f, -0.15f), body = project(-2.4f, 1.2f, -0.15f);
  const Rgb steel = f.mean(gear.x, gear.y), paint = f.mean(body.x, body.y);
  EXPECT_GT(colourDistance(steel, paint), 0.15f) << "steel " << steel.r << ' ' << steel.g << ' ' << steel.b
                                                 << ", paint " << paint.r << ' ' << paint.g << ' ' << paint.b;
  // Brightest against darkest over each part's screen box: the teeth catch the light.
  auto contrast = [&](Pixel lo, Pixel hi) {
    float top = 0, bottom = 1;
    for (int y = hi.y; y <= lo.y; ++y)
      for (int x = lo.x; x <= hi.x; ++x) {
        top = std::max(top, f.at(x, y).luma());
        bottom = std::min(bottom, f.at(x, y).luma());
      }
    return top - bottom;
  };
  const float gearContrast = contrast(project(-5.0f, 0.7f, -0.15f), project(-4.0f, 1.7f, -0.15f));
  const float bodyContrast = contrast(project(-2.9f, 0.7f, -0.15f), project(-1.9f, 1.7f, -0.15f));
  EXPECT_GT(gearContrast, bodyContrast + 0.2f) << "gear " << gearContrast << ", body " << bodyContrast;
}

// A standing part throws the key light's shadow onto the ground beside it
// (away from the light, towards +x and +z) at quality 2; quality 0 has none.
TEST(RenderedFrame, ShadowOnTheGroundOnlyAtHighQuality) {
  const Frame& high = frameOrFail(2);
  const Frame& low = frameOrFail(0);
  if (!high.ok() || !low.ok()) return;
  // The light comes down along (0.45, -0.8, 0.38): the middle of the part's front face
  // 1 m up lands 0.56 m right of it and 0.48 m further; the same spot 1.6 m to its left is lit.
  const Pixel shade = project(1.5f + 0.56f, 0, -3.8f + 0.48f), open = project(1.5f - 1.6f, 0, -3.8f + 0.48f);
  const float shadedHigh = high.mean(shade.x, shade.y, 2).luma(),
              openHigh = high.mean(open.x, open.y, 2).luma();
  EXPECT_LT(shadedHigh, openHigh * 0.8f) << "shadow " << shadedHigh << ", lit " << openHigh;
  const float shadedLow = low.mean(shade.x, shade.y, 2).luma(), openLow = low.mean(open.x, open.y, 2).luma();
  EXPECT_NEAR(shadedLow, openLow, 0.03f);
}

// Car 1, made by the level's own manager from its template, seen from above
// its right side (car_shadow_scene.json): at quality 2 the car's shadow lies
// on the ground along that side, away from the light; at quality 0 the same
// ground is as bright as the rest.
TEST(RenderedFrame, CarShadowOnTheGroundOnlyAtHighQuality) {
  const std::string scene = std::string(TEST_SCENES) + "/car_shadow_scene.json";
  const Frame& high = frameOrFail(2, scene, 20);
  const Frame& low = frameOrFail(0, scene, 20);
  if (!high.ok() || !low.ok()) return;
  // Share of the pixels of a screen box that are at least a fifth darker at quality 2 than at 0.
  auto darkened = [&](int x0, int y0, int x1, int y1) {
    int n = 0, dark = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2, ++n)
        if (high.at(x, y).luma() < 0.8f * low.at(x, y).luma()) ++dark;
    return static_cast<float>(dark) / n;
  };
  EXPECT_GT(darkened(500, 392, 800, 412), 0.6f) << "the ground along the car's right side";
  EXPECT_LT(darkened(300, 480, 1000, 640), 0.02f) << "open ground nearer the camera";
}

// The level's asphalt carries its painted 2 m grid at every quality: a row of
// open ground below the car crosses lines far brighter than the asphalt
// between them (a ground drawn without its pattern is one smooth shade).
TEST(RenderedFrame, TheGroundShowsItsPaintedGrid) {
  const std::string scene = std::string(TEST_SCENES) + "/car_shadow_scene.json";
  for (int quality : {0, 2}) {
    const Frame& f = frameOrFail(quality, scene, 20);
    if (!f.ok()) continue;
    std::vector<float> row;
    for (int x = 300; x < 1000; ++x) row.push_back(f.at(x, 440).luma());
    const float brightest = *std::max_element(row.begin(), row.end());
    std::nth_element(row.begin(), row.begin() + row.size() / 2, row.end());
    const float middle = row[row.size() / 2];
    EXPECT_GT(brightest, middle * 1.3f) << "quality " << quality << ": line " << brightest << ", asphalt " << middle;
  }
}

// Behind tinted glass a part keeps its own hue: a blue gear behind red glass
// stays blue and a gold gear behind blue glass stays gold, where mixing in the
// glass colour would pull both towards the glass.
TEST(RenderedFrame, PartsBehindGlassKeepTheirHue) {
  const Frame& f = frameOrFail(2);
  if (!f.ok()) return;
  struct Case {
    const char* name;
    float gearX;
  } cases[] = {{"blue gear behind red glass", 2.6f}, {"gold gear behind blue glass", 5.9f}};
  for (const Case& c : cases) {
    // The glass covers the gear's right half; the left half is seen directly.
    const Pixel covered = project(c.gearX + 0.45f, 1.1f + 0.3f, -0.15f);
    const Pixel bare = project(c.gearX - 0.45f, 1.1f + 0.3f, -0.15f);
    const Rgb behind = f.mean(covered.x, covered.y), direct = f.mean(bare.x, bare.y);
    EXPECT_LT(hueDistance(hueDegrees(behind), hueDegrees(direct)), 20.0f)
        << c.name << ": behind " << hueDegrees(behind) << "°, direct " << hueDegrees(direct) << "°";
  }
}

// Two plates cross in an X: on the right the red one is nearer, on the left
// the blue one, whatever order they are drawn in (checked on the scaled frame too).
TEST(RenderedFrame, CrossingPartsHideEachOtherByDepth) {
  for (int quality : {0, 2}) {
    const Frame& f = frameOrFail(quality);
    if (!f.ok()) continue;
    const float c = std::cos(25.0f * 3.14159265f / 180.0f), s = std::sin(25.0f * 3.14159265f / 180.0f);
    // Points on the nearer plate's half: red's +x end turns towards the camera, blue's -x end does.
    const Pixel right = project(1.2f * c, 1.0f, -1.2f * s), left = project(-1.2f * c, 1.0f, -1.2f * s);
    const Rgb r = f.mean(right.x, right.y, 2), l = f.mean(left.x, left.y, 2);
    EXPECT_GT(r.r, r.b + 0.2f) << "quality " << quality << ": right " << r.r << ' ' << r.g << ' ' << r.b;
    EXPECT_GT(l.b, l.r + 0.2f) << "quality " << quality << ": left " << l.r << ' ' << l.g << ' ' << l.b;
  }
}

}  // namespace
