// The cockpit on the screens of ordinary phones and tablets, both ways up:
// the real program lays out the menu, the level (each car, the second one
// reached from the menu, so with the banner) and the showcase in windows of
// those sizes, and the overlay's report of its last frame must keep every
// control on screen, finger-sized and apart, and every dial, label and the
// banner visible beside them.
#include <gtest/gtest.h>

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

std::string sizeText(const Size& s) {
  return std::to_string(s.w) + "x" + std::to_string(s.h);
}

TEST(CockpitLayout, ControlsStayOnScreenFingerSizedAndApartOnPhonesAndTablets) {
  const cm::test::TempDir dir("carmech-cockpit-layout");
  const std::string events = dir.file("play.json");
  std::ofstream(events) << R"([{"frame": 5, "key": "return"}, {"frame": 6, "keyup": "return"}])"
                        << "\n";
  // One X server big enough for every window, the runs four at a time.
  std::ofstream script(dir.file("runs.sh"));
  std::vector<std::string> layouts;
  int n = 0;
  for (const Size& size : kSizes)
    for (const SceneRun& scene : kScenes) {
      const std::string run = dir.file("run" + std::to_string(n));
      std::ofstream(run + ".settings") << "{\"values\": {\"selectedcar\": " << scene.car << "}}\n";
      std::string args = scene.args;
      if (args.rfind("--scene ", 0) == 0)
        args = "--scene " + std::string(CONTENT_SCENES) + "/" + args.substr(8);
      // With test adverts, so that the banner shows and its place is checked too.
      script << CARMECH_PROGRAM << " --quality 0 --test-adverts " << args << " --window " << sizeText(size)
             << " --settings " << run << ".settings --screenshot " << run << ".png --screenshot-frames "
             << scene.frames << " --ui-layout " << run << ".json" << (scene.play ? " --events " + events : "")
             << " > " << run << ".log 2>&1 &\n";
      if (++n % 4 == 0) script << "wait\n";
      layouts.push_back(run + ".json");
    }
  script << "wait\n";
  script.close();
  const std::string cmd = std::string(XVFB_RUN) + " -a -s '-screen 0 1920x1920x24' sh " + dir.file("runs.sh");
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  n = 0;
  for (const Size& size : kSizes)
    for (const SceneRun& scene : kScenes) {
      SCOPED_TRACE(std::string(scene.name) + " at " + sizeText(size));
      const std::vector<Entry> layout = cm::test::readLayout(layouts[n++]);
      int controls = 0;
      for (const Entry& e : layout) controls += isControl(e);
      ASSERT_GT(controls, 0) << "no controls laid out; see " << layouts[n - 1];
      for (const std::string& fault : faultsOf(layout, size)) ADD_FAILURE() << fault;
      if (scene.play) {
        bool banner = false;
        for (const Entry& e : layout) banner |= e.kind == "banner";
        EXPECT_TRUE(banner) << "the menu's banner is not shown in the level";
      }
    }
}

}  // namespace
