// The cockpit on the screens of ordinary phones and tablets, both ways up:
// the real program lays out the menu, the level (each car, the second one
// reached from the menu, so with the banner) and the showcase in windows of
// those sizes, and the overlay's report of its last frame must keep every
// control on screen, finger-sized and apart, every dial, label and the
// banner visible beside them, the banner off the mechanism and its free
// view, and what tells the engine's state readable.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/layout_report.h"
#include "support/temp_dir.h"

namespace {

using cm::test::Entry;

struct Size {
  int w, h;
};
// Logical (CSS) pixels: phones, tablets, each turned, and two desktop windows.
const Size kSizes[] = {{360, 640},  {375, 667}, {390, 844}, {412, 915}, {768, 1024}, {820, 1180}, {1024, 768},
                       {1180, 820}, {915, 412}, {844, 390}, {640, 360}, {1280, 720}, {1920, 1080}};

struct SceneRun {
  const char* name;
  std::string args;  // after the content folder's scenes/
  int car;
  bool play;  // Play pressed in the menu, which then loads the level
  int frames;
};
const SceneRun kScenes[] = {
    {"menu", "--scene menu.json", 0, false, 5},
    {"level car 1", "--scene level.json", 0, false, 10},
    {"level car 2 from the menu", "--scene menu.json", 1, true, 60},
    {"showcase", "--showcase", 0, false, 10},
};

constexpr float kFinger = 52;

bool isControl(const Entry& e) {
  return e.kind == "button" || e.kind == "hold" || e.kind == "slider" || e.kind == "key";
}

bool overlap(const Entry& a, const Entry& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool onScreen(const Entry& e, const Size& s) {
  constexpr float kRounding = 0.01f;
  return e.x >= -kRounding && e.y >= -kRounding && e.x + e.w <= s.w + kRounding &&
         e.y + e.h <= s.h + kRounding;
}

std::string describe(const Entry& e) {
  std::ostringstream out;
  out << e.kind << " '" << e.label << "' at " << e.x << "," << e.y << " " << e.w << "x" << e.h;
  return out.str();
}

// Every problem a player's finger or eye would meet on one frame.
std::vector<std::string> faultsOf(const std::vector<Entry>& layout, const Size& s) {
  std::vector<std::string> faults;
  for (size_t i = 0; i < layout.size(); ++i) {
    const Entry& e = layout[i];
    if (!onScreen(e, s)) faults.push_back(describe(e) + " is not all on screen");
    if (!isControl(e)) continue;
    if (e.w < kFinger || e.h < kFinger) faults.push_back(describe(e) + " is smaller than a finger");
    for (size_t j = 0; j < layout.size(); ++j)
      if (j != i && (j > i || !isControl(layout[j])) && overlap(e, layout[j]))
        faults.push_back(describe(e) + " overlaps " + describe(layout[j]));
  }
  return faults;
}

// The banner covers nothing else drawn: no control, the cluster, a window,
// and neither the mechanism's box nor the free view the cameras frame it in.
std::vector<std::string> bannerFaults(const std::vector<Entry>& layout) {
  std::vector<std::string> faults;
  for (const Entry& banner : layout)
    if (banner.kind == "banner")
      for (const Entry& e : layout)
        if (&e != &banner && e.w > 0 && e.h > 0 && overlap(banner, e))
          faults.push_back("the banner covers " + describe(e));
  return faults;
}

// Readable at a glance on a phone, at density 1: text at least 13 logical
// pixels (a cap height of 9.5 px), inside what holds it and over nothing else.
constexpr float kSmallestText = 13;

bool inside(float x, float y, float w, float h, const Entry& box) {
  constexpr float kRounding = 0.01f;
  return x >= box.x - kRounding && y >= box.y - kRounding && x + w <= box.x + box.w + kRounding &&
         y + h <= box.y + box.h + kRounding;
}

// A lamp's caption or a panel's label: where its text is.
Entry textBoxOf(const Entry& e) {
  Entry text = e;
  text.x = e.number("textX"), text.y = e.number("textY"), text.w = e.number("textW"),
  text.h = e.number("textH");
  return text;
}

std::vector<std::string> readingFaults(const std::vector<Entry>& layout) {
  std::vector<std::string> faults;
  std::vector<Entry> panels, drawn, texts, windows;  // drawn: dials and lamps' circles
  for (const Entry& e : layout) {
    if (e.kind == "panel") panels.push_back(e);
    if (e.kind == "dial" || e.kind == "lamp") drawn.push_back(e);
    if (e.kind == "window") windows.push_back(e);
  }
  auto inPanel = [&](const Entry& r) {
    return std::any_of(panels.begin(), panels.end(),
                       [&](const Entry& p) { return inside(r.x, r.y, r.w, r.h, p); });
  };
  for (const Entry& e : layout) {
    const float size = e.number("textSize", 0);
    const bool onPanel = e.kind == "lamp" || (e.kind == "label" && inPanel(e));
    // The scene's pads (the tours' buttons, ImGui's, report no text size).
    const bool pad = isControl(e) && e.number("textSize", -1) >= 0;
    const bool caption = pad || onPanel;
    if ((caption || (e.kind == "window" && e.label == "Inspector")) && size < kSmallestText)
      faults.push_back(describe(e) + " has text of " + std::to_string(size) + " px");
    if (isControl(e) && size * e.number("lines", 1) > e.h)
      faults.push_back(describe(e) + "'s caption is taller than it");
    // A free caption (the showcase's help) reads whole, under no window.
    if (e.kind == "label" && !onPanel)
      for (const Entry& w : windows)
        if (overlap(e, w)) faults.push_back(describe(e) + " runs under " + describe(w));
    if (!onPanel) continue;
    const Entry text = textBoxOf(e);
    if (!inPanel(text)) faults.push_back(describe(e) + "'s text leaves the panel");
    for (const Entry& d : drawn)
      if (overlap(text, d)) faults.push_back(describe(e) + "'s text runs into " + describe(d));
    for (const Entry& t : texts)
      if (overlap(text, t)) faults.push_back(describe(e) + "'s text runs into that of " + describe(t));
    texts.push_back(text);
  }
  return faults;
}

std::string sizeText(const Size& s) {
  return std::to_string(s.w) + "x" + std::to_string(s.h);
}

// One program run under Xvfb: its arguments after the program, its window,
// the car in its settings, the events it plays (a JSON array's body) and its frames.
struct ProgramRun {
  std::string args;
  Size size;
  int car = 0;
  std::string events;
  int frames = 10;
};

// Plays every run in one X server big enough for every window, four at a
// time, with test adverts (so that the banner shows and its place is checked
// too); returns each run's files' path without the extension (.json, .png).
std::vector<std::string> playAll(const cm::test::TempDir& dir, const std::vector<ProgramRun>& runs) {
  std::ofstream script(dir.file("runs.sh"));
  std::vector<std::string> bases;
  for (const ProgramRun& r : runs) {
    const std::string base = dir.file("run" + std::to_string(bases.size()));
    std::ofstream(base + ".settings") << "{\"values\": {\"selectedcar\": " << r.car << "}}\n";
    std::ofstream(base + ".events") << "[" << r.events << "]\n";
    script << CARMECH_PROGRAM << " --quality 0 --test-adverts " << r.args << " --window " << sizeText(r.size)
           << " --settings " << base << ".settings --screenshot " << base << ".png --screenshot-frames "
           << r.frames << " --ui-layout " << base << ".json --events " << base << ".events > " << base
           << ".log 2>&1 &\n";
    bases.push_back(base);
    if (bases.size() % 4 == 0) script << "wait\n";
  }
  script << "wait\n";
  script.close();
  const std::string cmd = std::string(XVFB_RUN) + " -a -s '-screen 0 1920x1920x24' sh " + dir.file("runs.sh");
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  return bases;
}

std::string sceneArgs(const std::string& args) {
  return args.rfind("--scene ", 0) == 0 ? "--scene " + std::string(CONTENT_SCENES) + "/" + args.substr(8)
                                        : args;
}

const char* kPlay = R"({"frame": 5, "key": "return"}, {"frame": 6, "keyup": "return"})";

TEST(CockpitLayout, ControlsStayOnScreenFingerSizedAndApartOnPhonesAndTablets) {
  const cm::test::TempDir dir("carmech-cockpit-layout");
  std::vector<ProgramRun> runs;
  for (const Size& size : kSizes)
    for (const SceneRun& scene : kScenes)
      runs.push_back({sceneArgs(scene.args), size, scene.car, scene.play ? kPlay : "", scene.frames});
  const std::vector<std::string> bases = playAll(dir, runs);

  size_t n = 0;
  for (const Size& size : kSizes)
    for (const SceneRun& scene : kScenes) {
      SCOPED_TRACE(std::string(scene.name) + " at " + sizeText(size));
      const std::vector<Entry> layout = cm::test::readLayout(bases[n++] + ".json");
      int controls = 0;
      for (const Entry& e : layout) controls += isControl(e);
      ASSERT_GT(controls, 0) << "no controls laid out; see " << bases[n - 1] << ".log";
      for (const std::string& fault : faultsOf(layout, size)) ADD_FAILURE() << fault;
      for (const std::string& fault : bannerFaults(layout)) ADD_FAILURE() << fault;
      for (const std::string& fault : readingFaults(layout)) ADD_FAILURE() << fault;
      if (scene.play) {
        bool banner = false;
        for (const Entry& e : layout) banner |= e.kind == "banner";
        EXPECT_TRUE(banner) << "the menu's banner is not shown in the level";
      }
    }
}

// WCAG's contrast of the brightest pixel in a box (the text's ink) against
// the box's median (its background, most of a caption's box).
float inkContrast(const std::string& png, const Entry& box) {
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
  if (!px) return 0;
  std::vector<float> lum;
  for (int y = std::max(0, static_cast<int>(box.y)); y < std::min(h, static_cast<int>(box.y + box.h)); ++y)
    for (int x = std::max(0, static_cast<int>(box.x)); x < std::min(w, static_cast<int>(box.x + box.w));
         ++x) {
      const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 3];
      float l = 0;
      const float weights[3] = {0.2126f, 0.7152f, 0.0722f};
      for (int c = 0; c < 3; ++c) {
        const float v = p[c] / 255.0f;
        l += weights[c] * (v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f));
      }
      lum.push_back(l);
    }
  stbi_image_free(px);
  if (lum.empty()) return 0;
  std::sort(lum.begin(), lum.end());
  return (lum.back() + 0.05f) / (lum[lum.size() / 2] + 0.05f);
}

// Each car reached from the menu on phones and tablets, both ways up, and a
// desktop window: just after a tap on Start (the starter turning), then
// running with the Inspector unfolded (a tap on its arrow where it opens
// folded, on a phone). Start's caption, the RUN and OIL lamps and the
// Inspector's text read at 13 px or more, inside their pads and panel, the
// lamps' captions lit or dark and the Inspector's hint at WCAG's 4.5:1
// against what is behind them, the unfolded Inspector over no control or
// the cluster and leaving the mechanism about half the shorter side wide,
// and the banner over none of them, the mechanism or its view.
TEST(CockpitLayout, EngineStateAndInspectorReadOnPhonesAndTablets) {
  const Size sizes[] = {{390, 844}, {844, 390}, {820, 1180}, {1180, 820}, {1280, 720}};
  const std::string menu = sceneArgs("--scene menu.json");
  // Car 1 or 2 chosen with its key, then Play; Start's key pressed at frame 60.
  auto start = [](int car) {
    const std::string key = std::to_string(car);
    return R"({"frame": 3, "key": ")" + key + R"("}, {"frame": 4, "keyup": ")" + key + R"("}, )" + kPlay +
           R"(, {"frame": 60, "key": "i"}, {"frame": 62, "keyup": "i"})";
  };
  const cm::test::TempDir dir("carmech-engine-state");
  std::vector<ProgramRun> cranking;
  for (const Size& size : sizes)
    for (int car : {1, 2}) cranking.push_back({menu, size, 0, start(car), 63});
  const std::vector<std::string> first = playAll(dir, cranking);
  std::vector<ProgramRun> running = cranking;
  for (size_t i = 0; i < running.size(); ++i) {
    running[i].frames = 150;
    for (const Entry& e : cm::test::readLayout(first[i] + ".json"))
      if (e.kind == "window" && e.label == "Inspector" && e.h < 2 * kFinger)  // folded: its arrow
        running[i].events +=
            R"(, {"frame": 70, "click": [)" + std::to_string(e.x + 20) + ", " + std::to_string(e.cy()) + "]}";
  }
  const cm::test::TempDir second("carmech-engine-running");
  const std::vector<std::string> then = playAll(second, running);

  for (size_t i = 0; i < cranking.size(); ++i)
    for (bool runs : {false, true}) {
      const std::string base = runs ? then[i] : first[i];
      SCOPED_TRACE("car " + std::to_string(i % 2 + 1) + " at " + sizeText(cranking[i].size) +
                   (runs ? " running" : " cranking"));
      const std::vector<Entry> layout = cm::test::readLayout(base + ".json");
      for (const std::string& fault : readingFaults(layout)) ADD_FAILURE() << fault;
      for (const std::string& fault : bannerFaults(layout)) ADD_FAILURE() << fault;
      const Entry *startPad = nullptr, *inspector = nullptr;
      int lamps = 0;
      for (const Entry& e : layout) {
        if (e.kind == "hold" && e.label == "Start") startPad = &e;
        if (e.kind == "window" && e.label == "Inspector") inspector = &e;
        if (e.kind != "lamp") continue;
        ++lamps;
        EXPECT_GE(inkContrast(base + ".png", textBoxOf(e)), 4.5f) << describe(e) << (e.on ? " lit" : " dark");
      }
      EXPECT_EQ(lamps, 2) << "OIL and RUN";
      ASSERT_TRUE(startPad && inspector);
      EXPECT_EQ(startPad->caption, runs ? "Stop engine" : "Cranking…");
      if (!runs) continue;
      EXPECT_GT(inspector->h, 2 * kFinger) << "the Inspector did not unfold";
      const auto hint =
          std::find_if(layout.begin(), layout.end(), [](const Entry& e) { return e.kind == "hint"; });
      ASSERT_NE(hint, layout.end()) << "the Inspector's hint";
      EXPECT_GE(inkContrast(base + ".png", *hint), 4.5f) << describe(*hint);
      // Beside it the mechanism still shows at 0.45 of the screen's shorter side or wider.
      const auto box =
          std::find_if(layout.begin(), layout.end(), [](const Entry& e) { return e.kind == "drivetrain"; });
      ASSERT_NE(box, layout.end());
      EXPECT_GE(box->w, 0.45f * static_cast<float>(std::min(cranking[i].size.w, cranking[i].size.h)))
          << describe(*box);
      for (const Entry& e : layout)
        if (isControl(e) || e.kind == "panel") {
          EXPECT_FALSE(overlap(*inspector, e)) << "the Inspector covers " << describe(e);
        }
    }
}

}  // namespace
