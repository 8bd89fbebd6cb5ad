// The mechanism on screen, in pixels of the real program under Xvfb: a part
// under a tinted chassis plate keeps its own colours, the opaque bodies of
// both cars hide every part of their mechanism from every side, and the
// power flow's pattern runs along a turning shaft and stands still on a
// stopped one.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/files/json.h"
#include "frontend/layout_report.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 720;

struct Rgb {
  float r = 0, g = 0, b = 0;
  float luma() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

float distance(Rgb a, Rgb b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

struct Frame {
  std::vector<unsigned char> px;  // RGBA rows from the top
  bool ok() const { return px.size() == static_cast<size_t>(kWidth) * kHeight * 4; }
  Rgb at(int x, int y) const {
    const unsigned char* p =
        &px[(static_cast<size_t>(std::clamp(y, 0, kHeight - 1)) * kWidth + std::clamp(x, 0, kWidth - 1)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }
  Rgb mean(int x, int y, int r) const {
    Rgb s;
    for (int j = y - r; j <= y + r; ++j)
      for (int i = x - r; i <= x + r; ++i) {
        const Rgb c = at(i, j);
        s = {s.r + c.r, s.g + c.g, s.b + c.b};
      }
    const float n = static_cast<float>((2 * r + 1) * (2 * r + 1));
    return {s.r / n, s.g / n, s.b / n};
  }
};

// A folder of its own for each test's files, removed at the end.
struct Workdir {
  fs::path dir;
  explicit Workdir(const std::string& name)
      : dir(fs::temp_directory_path() / ("carmech_look_" + name + "_" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~Workdir() { fs::remove_all(dir); }
  std::string write(const std::string& file, const std::string& text) const {
    std::ofstream(dir / file) << text;
    return (dir / file).string();
  }
};

// The screenshot of `scene` after `frames` frames, with `extra` program options.
Frame shoot(const Workdir& w, const std::string& scene, const std::string& extra, int frames) {
  const std::string png = (w.dir / "shot.png").string();
  fs::remove(png);
  const std::string cmd = std::string(XVFB_RUN) + " -a -s '-screen 0 1280x720x24' " + CARMECH_PROGRAM +
                          " --scene " + scene + " " + extra + " --screenshot " + png +
                          " --screenshot-frames " + std::to_string(frames) + " --settings " +
                          (w.dir / "settings.json").string() + " > " + (w.dir / "log.txt").string() + " 2>&1";
  Frame f;
  if (std::system(cmd.c_str()) == 0) {
    int width = 0, height = 0, n = 0;
    if (unsigned char* data = stbi_load(png.c_str(), &width, &height, &n, 4)) {
      if (width == kWidth && height == kHeight)
        f.px.assign(data, data + static_cast<size_t>(width) * height * 4);
      stbi_image_free(data);
    }
  }
  EXPECT_TRUE(f.ok()) << "no screenshot of " << scene;
  return f;
}

struct Pixel {
  int x, y;
};

// The level with car 2 in a window of `size` (WxH), after `frames`, with
// `extra` options: its layout report.
std::vector<cm::test::Entry> levelLayout(const Workdir& w, const std::string& size,
                                         const std::string& extra) {
  const std::string settings = w.write("car2.json", R"({"values": {"selectedcar": 1}})");
  const std::string layout = (w.dir / ("layout" + size + ".json")).string();
  const std::string cmd = std::string(XVFB_RUN) + " -a -s '-screen 0 1920x1920x24' " + CARMECH_PROGRAM +
                          " --scene " + CONTENT_SCENES + "/level.json --window " + size + " " + extra +
                          " --settings " + settings + " --screenshot " + (w.dir / "shot.png").string() +
                          " --screenshot-frames 30 --ui-layout " + layout + " > " +
                          (w.dir / "log.txt").string() + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return cm::test::readLayout(layout);
}

// Where a world point lands for a camera at `eye` pitched down by `pitchDeg`
// about x and looking along +z, with a `fovDeg` vertical field of view.
Pixel project(float x, float y, float z, float eyeY, float eyeZ, float pitchDeg, float fovDeg) {
  const float pitch = pitchDeg * 3.14159265f / 180.0f;
  const float vy = y - eyeY, vz = z - eyeZ;
  const float up = vy * std::cos(pitch) + vz * std::sin(pitch);
  const float ahead = -vy * std::sin(pitch) + vz * std::cos(pitch);
  const float f = 1.0f / std::tan(fovDeg * 0.5f * 3.14159265f / 180.0f);
  const float aspect = static_cast<float>(kWidth) / kHeight;
  return {static_cast<int>(kWidth * 0.5f * (1 + f * x / (ahead * aspect))),
          static_cast<int>(kHeight * 0.5f * (1 - f * up / ahead))};
}

// Three boxes of one blue: a part under a dark glass plate, its twin of no
// part under the same plate, and the part's reference in the open. At quality
// 0 (no shadows) the light on all three is the same; only the plate differs.
TEST(DrivetrainLook, PartUnderTheChassisPlateKeepsItsOwnColours) {
  Workdir w("plate");
  auto box = [](const char* name, float x, float z, bool part) {
    return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) + ", 0.5, " +
           std::to_string(z) + R"(], "components": [{"type": "Shape", "mesh": "Box", "material": "Paint",
           "size": [0.9, 0.4, 0.9], "color": [0.2, 0.35, 0.9]})" +
           (part ? R"(, {"type": "PartInfo", "title": "Gear", "explanation": "A part."})" : "") + "]}";
  };
  const std::string scene = w.write("scene.json", std::string(R"({"objects": [
    {"name": "ground", "position": [0, -0.05, 0], "components": [{"type": "Shape", "mesh": "Box",
     "size": [300, 0.1, 300], "color": [0.6, 0.6, 0.6]}]},
    {"name": "camera", "position": [0, 4, -9], "rotation": [18, 0, 0], "components": [{"type": "Camera", "fieldOfView": 50}]},
    {"name": "plate", "position": [0, 0.9, 0], "components": [{"type": "Shape", "mesh": "Box", "material": "Paint",
     "size": [5, 0.04, 2], "color": [0.2, 0.2, 0.22, 0.55], "blend": "Transparent"}]},
    )") + box("part", -1.2f, 0, true) + ",\n" + box("twin", 1.2f, 0, false) +
                                                      ",\n" + box("reference", -1.2f, -2.6f, false) + "]}");
  const Frame f = shoot(w, scene, "--quality 0", 3);
  if (!f.ok()) return;
  // The middle of each box's top face.
  auto top = [&](float x, float z) {
    const Pixel p = project(x, 0.7f, z, 4, -9, 18, 50);
    return f.mean(p.x, p.y, 3);
  };
  const Rgb part = top(-1.2f, 0), twin = top(1.2f, 0), reference = top(-1.2f, -2.6f);
  EXPECT_LT(distance(part, reference), 0.08f)
      << "part " << part.r << ' ' << part.g << ' ' << part.b << ", in the open " << reference.r << ' '
      << reference.g << ' ' << reference.b;
  EXPECT_LT(twin.luma(), reference.luma() * 0.8f) << "the plate does cover the boxes under it";
}

// A car template with every shape of its mechanism (not the wheels) painted
// flat magenta, and the look given: 3 opaque, 1 transparent.
std::string markedCar(const std::string& file, int look) {
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  cm::Value doc = cm::parseJson(text);
  auto& objects = doc.find("objects")->items();
  auto ref = [](const cm::Value* v) { return v && v->isString() ? v->asString().substr(1) : std::string(); };
  auto component = [](cm::Value& o, const std::string& type) -> cm::Value* {
    if (cm::Value* cs = o.find("components"))
      for (cm::Value& c : cs->items())
        if (c.find("type")->asString() == type) return &c;
    return nullptr;
  };
  std::map<std::string, cm::Value*> byId;
  for (cm::Value& o : objects) byId[o.find("id")->asString()] = &o;
  cm::Value* looks = component(objects.front(), "carmanager");
  std::set<std::string> wheels;
  for (const char* list : {"whelsop", "wheelstrans"})
    for (const cm::Value& w : looks->find(list)->items()) wheels.insert(ref(&w));
  // Whether the object or one above it passes `test`.
  std::function<bool(cm::Value&, const std::function<bool(cm::Value&)>&)> upwards =
      [&](cm::Value& o, const std::function<bool(cm::Value&)>& test) {
        if (test(o)) return true;
        const std::string parent = ref(o.find("parent"));
        return !parent.empty() && byId.count(parent) && upwards(*byId[parent], test);
      };
  for (cm::Value& o : objects) {
    const bool part = upwards(o, [&](cm::Value& x) { return component(x, "PartInfo") != nullptr; });
    const bool wheel = upwards(o, [&](cm::Value& x) { return wheels.count(x.find("id")->asString()) > 0; });
    if (cm::Value* shape = component(o, "Shape"); shape && part && !wheel) {
      shape->set("color", cm::Value::array({cm::Value::number(1), cm::Value::number(0), cm::Value::number(1),
                                            cm::Value::number(1)}));
      shape->set("material", cm::Value::string("Default"));
      shape->set("blend", cm::Value::string("Opaque"));
    }
  }
  const bool opaque = look == 3;
  byId[ref(looks->find("carop"))]->set("active", cm::Value::boolean(opaque));
  byId[ref(looks->find("cartrans"))]->set("active", cm::Value::boolean(!opaque));
  for (const std::string& id : wheels) byId[id]->set("active", cm::Value::boolean(true));
  looks->set("state", cm::Value::number(look));
  return cm::writeJson(doc);
}

int magentaPixels(const Frame& f) {
  int n = 0;
  for (int y = 0; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2) {
      const Rgb c = f.at(x, y);
      n += c.r > 0.3f && c.b > 0.3f && c.g < 0.5f * std::min(c.r, c.b);
    }
  return n;
}

// The car from the level's manager on flat ground, seen by `camera` (position and rotation).
std::string carScene(const std::string& camera) {
  return R"({"objects": [
    {"id": "ground", "name": "ground", "position": [0, -1, 0], "components": [{"type": "BoxCollider", "size": [100, 2, 100]},
      {"type": "Shape", "mesh": "Box", "size": [100, 2, 100], "color": [0.45, 0.46, 0.48]}]},
    {"id": "camera", "name": "camera", )" +
         camera + R"(, "components": [{"type": "Camera", "fieldOfView": 50, "depth": 100}]},
    {"id": "spawnpoint", "name": "spawnpoint", "position": [0, 0.6, 0]},
    {"id": "level", "name": "level", "components": [{"type": "levlemanager", "cars": ["@car.json"],
      "spawnpoint": "#spawnpoint", "mainmenueobjects": "#ui", "loadingobjects": "#loading", "niddel": "#needle"}]},
    {"id": "ui", "name": "ui"}, {"id": "loading", "name": "loading", "active": false},
    {"id": "needle", "name": "needle", "parent": "#loading"}]})";
}

TEST(DrivetrainLook, OpaqueBodyCoversEveryMechanismPixel) {
  const char* views[] = {
      R"("position": [5, 4, 0], "rotation": [38, -90, 0])",       // above the right side
      R"("position": [0, 4.5, -6], "rotation": [32, 0, 0])",      // above and behind
      R"("position": [-3.5, 1.2, 4], "rotation": [12, 139, 0])",  // low at the front left
      R"("position": [0, 7, 0.01], "rotation": [89, 0, 0])",      // from straight above
  };
  for (const char* car : {"car1", "car2"}) {
    SCOPED_TRACE(car);
    Workdir w(car);
    const std::string file = std::string(CONTENT_SCENES) + "/../cars/" + car + ".json";
    // Seen through the glass the marked parts show: the test does see them.
    w.write("car.json", markedCar(file, 1));
    const std::string glass = w.write("glass.json", carScene(views[0]));
    const Frame seen = shoot(w, glass, "--quality 0", 20);
    if (!seen.ok()) continue;
    EXPECT_GT(magentaPixels(seen), 400) << "the mechanism seen through the transparent body";
    w.write("car.json", markedCar(file, 3));
    for (const char* view : views) {
      SCOPED_TRACE(view);
      const Frame f = shoot(w, w.write("opaque.json", carScene(view)), "--quality 0", 20);
      if (f.ok()) {
        EXPECT_EQ(magentaPixels(f), 0) << "mechanism pixels around the opaque body";
      }
    }
  }
}

// Car 2 on a stand, its wheels in the air, seen from its right side level
// with its propeller shaft. The engine runs in first gear with the throttle
// open, the power path lit; from frame 200 the brake is held, if `braked`.
std::string standScene(Workdir& w) {
  w.write("car.json", [] {
    std::ifstream in(std::string(CONTENT_SCENES) + "/../cars/car2.json");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }());
  return w.write("stand.json", R"({"objects": [
    {"id": "ground", "name": "ground", "position": [0, -1, 0], "components": [{"type": "BoxCollider", "size": [100, 2, 100]},
      {"type": "Shape", "mesh": "Box", "size": [100, 2, 100], "color": [0.45, 0.46, 0.48]}]},
    {"id": "stand", "name": "stand", "position": [0, 0.4, 0], "components": [{"type": "BoxCollider", "size": [1.2, 0.8, 2]},
      {"type": "Shape", "mesh": "Box", "size": [1.2, 0.8, 2], "color": [0.3, 0.3, 0.3]}]},
    {"id": "camera", "name": "camera", "position": [2.6, 1.03, -0.5], "rotation": [0, -90, 0],
      "components": [{"type": "Camera", "fieldOfView": 30, "depth": 100}]},
    {"id": "spawnpoint", "name": "spawnpoint", "position": [0, 1.3, 0]},
    {"id": "level", "name": "level", "components": [{"type": "levlemanager", "cars": ["@car.json"],
      "spawnpoint": "#spawnpoint", "mainmenueobjects": "#ui", "loadingobjects": "#loading", "niddel": "#needle"}]},
    {"id": "ui", "name": "ui"}, {"id": "loading", "name": "loading", "active": false},
    {"id": "needle", "name": "needle", "parent": "#loading"}]})");
}

// How orange the frame is along the propeller shaft, column by column: the
// power flow's pulses are orange on grey steel.
std::vector<float> shaftProfile(const Frame& f) {
  std::vector<float> v;
  for (int x = 340; x < 940; ++x) {
    float s = 0;
    for (int y = 354; y <= 366; ++y) s += f.at(x, y).r - f.at(x, y).b;
    v.push_back(s / 13);
  }
  return v;
}

// The shift (pixels, + to the right) that best lays profile b over profile a, and how far apart they are
// unshifted.
int bestShift(const std::vector<float>& a, const std::vector<float>& b) {
  int best = 0;
  float bestError = 1e9f;
  for (int s = -40; s <= 40; ++s) {
    float e = 0;
    for (int i = 40; i + 40 < static_cast<int>(a.size()); ++i) e += std::fabs(a[i] - b[i + s]);
    if (e < bestError) bestError = e, best = s;
  }
  return best;
}

float meanDifference(const std::vector<float>& a, const std::vector<float>& b) {
  float e = 0;
  for (size_t i = 0; i < a.size(); ++i) e += std::fabs(a[i] - b[i]);
  return e / static_cast<float>(a.size());
}

TEST(DrivetrainLook, PowerFlowMovesWithItsShaftAndStandsStillWhenItStops) {
  Workdir w("flow");
  const std::string scene = standScene(w);
  const std::string drive = R"([{"frame": 5, "key": "i"}, {"frame": 8, "keyup": "i"},
    {"frame": 90, "key": "c"}, {"frame": 100, "key": "e"}, {"frame": 102, "keyup": "e"}, {"frame": 110, "keyup": "c"},
    {"frame": 120, "key": "w"})";
  const std::string turning = "--quality 0 --power-path --events " + w.write("turning.json", drive + "]");
  const std::string braked = "--quality 0 --power-path --events " +
                             w.write("braked.json", drive + R"(, {"frame": 200, "key": "s"}])");
  const std::vector<float> a = shaftProfile(shoot(w, scene, turning, 240)),
                           b = shaftProfile(shoot(w, scene, turning, 244));
  // The work goes rearwards, to the left of this picture: so do the pulses.
  EXPECT_GT(meanDifference(a, b), 0.01f) << "the pattern moved";
  EXPECT_LE(bestShift(a, b), -2) << "four frames later the pulses lie further back";
  const std::vector<float> c = shaftProfile(shoot(w, scene, braked, 300)),
                           d = shaftProfile(shoot(w, scene, braked, 304));
  EXPECT_GT(*std::max_element(c.begin(), c.end()), 0.1f) << "the shaft still lit";
  EXPECT_LT(meanDifference(c, d), 0.003f) << "a stopped shaft's pattern stands still";
}

// With "Names" on, the parts' names stand in finger-sized boxes on the free
// 3D view at phone and tablet sizes either way up: apart from each other and
// clear of every control, dial, label and window.
TEST(DrivetrainLook, NameCalloutsAreFingerSizedApartAndClearOfTheControls) {
  Workdir w("names");
  for (const char* size : {"844x390", "390x844", "1180x820", "820x1180"}) {
    SCOPED_TRACE(size);
    const std::vector<cm::test::Entry> layout = levelLayout(w, size, "--names");
    const int width = std::stoi(size),
              height = std::stoi(std::string(size).substr(std::string(size).find('x') + 1));
    std::vector<cm::test::Entry> names, others;
    for (const cm::test::Entry& e : layout) (e.kind == "callout" ? names : others).push_back(e);
    EXPECT_GE(names.size(), 4u);
    auto overlap = [](const cm::test::Entry& a, const cm::test::Entry& b) {
      return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (size_t i = 0; i < names.size(); ++i) {
      const cm::test::Entry& n = names[i];
      EXPECT_GE(n.h, 44) << n.label;
      EXPECT_TRUE(n.x >= 0 && n.y >= 0 && n.x + n.w <= width && n.y + n.h <= height) << n.label;
      for (size_t j = i + 1; j < names.size(); ++j)
        EXPECT_FALSE(overlap(n, names[j])) << n.label << ", " << names[j].label;
      // The free view and the drivetrain's box are where the names belong.
      for (const cm::test::Entry& o : others) {
        if (o.kind == "view" || o.kind == "drivetrain") continue;
        EXPECT_FALSE(overlap(n, o)) << n.label << " on " << o.label;
      }
    }
  }
  // Off by default.
  for (const cm::test::Entry& e : levelLayout(w, "844x390", "")) EXPECT_NE(e.kind, "callout") << e.label;
}

}  // namespace
