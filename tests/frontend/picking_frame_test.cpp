// Picking with a finger on the real program: taps played as touch events
// (--events) into a window the size of a phone or tablet. A tap near a part
// opens its card, as far off as the display's density makes a fingertip; a
// tap on empty space opens none; and the card is never over the part it
// describes, nor over the controls or the cluster.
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

// A finger's tap at (x, y): down on frame 20, up three frames later; then `more` events.
std::string tapEvents(float x, float y, const std::string& more) {
  std::ostringstream out;
  out << R"([{"frame": 20, "finger": 1, "down": [)" << x << ", " << y
      << R"(]}, {"frame": 23, "finger": 1, "up": [)" << x << ", " << y << "]}" << more << "]\n";
  return out.str();
}

// Runs of the program, four at a time in one X server, each writing its layout report.
class Runs {
 public:
  explicit Runs(const cm::test::TempDir& dir) : dir_(dir) {}
  // A screenshot run of `args` with a finger's tap at (x, y) (none when x < 0)
  // and then `more` events (each after a comma); its report's path.
  std::string add(const std::string& args, float x, float y, const std::string& more = "") {
    const std::string run = dir_.file("run" + std::to_string(count_++));
    if (x >= 0) std::ofstream(run + ".events") << tapEvents(x, y, more);
    script_ << CARMECH_PROGRAM << " --quality 0 " << args << " --settings " << run
            << ".settings --screenshot " << run << ".png --screenshot-frames 40 --ui-layout " << run
            << ".json" << (x >= 0 ? " --events " + run + ".events" : "") << " > " << run << ".log 2>&1 &\n";
    if (count_ % 4 == 0) script_ << "wait\n";
    return run + ".json";
  }
  bool play() {
    std::ofstream(dir_.file("runs.sh")) << script_.str() << "wait\n";
    const std::string cmd =
        std::string(XVFB_RUN) + " -a -s '-screen 0 1280x1280x24' sh " + dir_.file("runs.sh");
    return std::system(cmd.c_str()) == 0;
  }

 private:
  const cm::test::TempDir& dir_;
  std::ostringstream script_;
  int count_ = 0;
};

const Entry* find(const std::vector<Entry>& layout, const std::string& kind, const std::string& label = "") {
  for (const Entry& e : layout)
    if (e.kind == kind && (label.empty() || e.label == label)) return &e;
  return nullptr;
}

bool overlap(const Entry& a, const Entry& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The card (the window that is not the Inspector), or null while none is open.
const Entry* cardOf(const std::vector<Entry>& layout) {
  for (const Entry& e : layout)
    if (e.kind == "window" && e.label != "Inspector") return &e;
  return nullptr;
}

// A phone upright (390 × 844) and a box part 1 m across 5 m ahead: 70 px
// across in the middle of the screen, from 160 to 230 both ways.
TEST(PickingFrame, AFingerNearAPartOpensItsCardAsFarAsTheDensityReaches) {
  const cm::test::TempDir dir("carmech-picking");
  std::ofstream(dir.file("scene.json")) << R"({"objects": [
    {"name": "camera", "position": [0, 0, -5], "components": [{"type": "Camera", "fieldOfView": 50}]},
    {"name": "widget", "components": [{"type": "Shape", "mesh": "Box", "size": [1, 1, 1],
      "color": [0.5, 0.5, 0.5]}, {"type": "PartInfo", "title": "Widget",
      "explanation": "A grey box that stands for a part of the car."}]}]})";
  struct Case {
    const char* what;
    float x, y;
    float density;  // 0: the display's own (none reported under Xvfb: 1)
    bool opens;
    float radius;
  };
  const Case cases[] = {
      {"on the part", 195, 422, 0, true, 44},
      {"25 px beside it", 255, 422, 0, true, 44},
      {"25 px below it", 195, 482, 0, true, 44},
      {"60 px beside it at density 1", 290, 422, 1, false, 44},
      {"60 px beside it at density 2", 290, 422, 2, true, 88},
      {"on empty space", 60, 700, 0, false, 44},
  };
  Runs runs(dir);
  std::vector<std::string> layouts;
  for (const Case& c : cases) {
    const std::string density = c.density > 0 ? " --pixel-density " + std::to_string(c.density) : "";
    layouts.push_back(
        runs.add("--scene " + dir.file("scene.json") + " --window 390x844" + density, c.x, c.y));
  }
  ASSERT_TRUE(runs.play());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::vector<Entry> layout = cm::test::readLayout(layouts[i]);
    const Entry* radius = find(layout, "pick", "tap radius");
    ASSERT_TRUE(radius) << "no tap radius in " << layouts[i];
    EXPECT_FLOAT_EQ(radius->number("radius"), c.radius);
    const Entry* card = cardOf(layout);
    EXPECT_EQ(card != nullptr, c.opens);
    if (!card) continue;
    EXPECT_EQ(card->label, "Widget");
    const Entry* part = find(layout, "picked", "Widget");
    ASSERT_TRUE(part) << "the picked part's box is not reported";
    EXPECT_FALSE(overlap(*card, *part)) << "the card covers the part";
  }
}

bool keptClear(const Entry& e) {
  return e.kind == "button" || e.kind == "hold" || e.kind == "slider" || e.kind == "key" ||
         e.kind == "dial" || e.kind == "lamp" || e.kind == "label" || e.kind == "banner" || e.kind == "panel";
}

// The level with car 1 at phone and tablet sizes, both ways up, and a
// desktop window: a tap on each corner of the mechanism and its middle opens a card that
// covers neither the part it picked nor a control, a dial or a caption. A
// card docked for want of room unfolds when the player asks, still clear of the cockpit.
TEST(PickingFrame, TheCardKeepsOffThePickedPartAndTheCockpitAtEverySize) {
  const cm::test::TempDir dir("carmech-card-place");
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{390, 844}, {844, 390}, {820, 1180}, {1180, 820}, {1280, 720}};
  const std::string level = "--scene " + std::string(CONTENT_SCENES) + "/level.json";
  auto window = [](const Size& s) { return " --window " + std::to_string(s.w) + "x" + std::to_string(s.h); };
  // First where the mechanism is at each size, then a tap on each part of it.
  std::vector<std::string> first;
  {
    Runs runs(dir);
    for (const Size& s : sizes) first.push_back(runs.add(level + window(s), -1, -1));
    ASSERT_TRUE(runs.play());
  }
  struct Side {
    const char* name;
    float fx, fy;  // where across the mechanism's box
  };
  // The wheels at the corners of the view, and the propeller shaft across its middle.
  const Side sides[] = {{"top left", 0.2f, 0.2f},
                        {"top right", 0.8f, 0.2f},
                        {"bottom left", 0.1f, 0.8f},
                        {"bottom right", 0.9f, 0.8f},
                        {"middle", 0.5f, 0.5f}};
  const cm::test::TempDir tapsDir("carmech-card-place-taps");
  Runs runs(tapsDir);
  struct Tap {
    std::string args;
    float x, y;
  };
  std::vector<Tap> taps;
  std::vector<std::string> layouts;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    const std::vector<Entry> layout = cm::test::readLayout(first[i]);
    const Entry* mechanism = find(layout, "drivetrain");
    ASSERT_TRUE(mechanism) << "no mechanism on screen in " << first[i];
    for (const Side& side : sides) {
      taps.push_back({level + window(sizes[i]), mechanism->x + side.fx * mechanism->w,
                      mechanism->y + side.fy * mechanism->h});
      layouts.push_back(runs.add(taps.back().args, taps.back().x, taps.back().y));
    }
  }
  ASSERT_TRUE(runs.play());
  // Whether the card (else the card unfolded by the player) is all on screen and covers no control.
  auto cockpitFaults = [](const std::vector<Entry>& layout, const Entry& card, const Size& s) {
    EXPECT_TRUE(card.x >= 0 && card.y >= 0 && card.x + card.w <= s.w && card.y + card.h <= s.h)
        << "the card is not all on screen";
    for (const Entry& e : layout) {
      if (!keptClear(e)) continue;
      EXPECT_FALSE(overlap(card, e)) << "the card covers " << e.kind << " '" << e.label << "'";
    }
  };
  // A docked card again, its fold arrow then tapped.
  const cm::test::TempDir unfoldDir("carmech-card-unfold");
  Runs unfolding(unfoldDir);
  std::vector<std::pair<std::string, const Size*>> unfolded;
  size_t n = 0;
  for (const Size& s : sizes)
    for (const Side& side : sides) {
      SCOPED_TRACE(std::string(side.name) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
      const std::vector<Entry> layout = cm::test::readLayout(layouts[n]);
      const Tap& tap = taps[n++];
      const Entry* card = cardOf(layout);
      ASSERT_TRUE(card) << "no card opened; see " << layouts[n - 1];
      const Entry* part = find(layout, "picked", card->label);
      ASSERT_TRUE(part) << "the picked part's box is not reported";
      EXPECT_FALSE(overlap(*card, *part)) << "the card covers " << card->label;
      cockpitFaults(layout, *card, s);
      if (card->line.find("\"docked\": true") == std::string::npos) continue;
      const std::string at = std::to_string(card->x + 20) + ", " + std::to_string(card->cy());
      const std::string arrow = R"(, {"frame": 28, "finger": 2, "down": [)" + at +
                                R"(]}, {"frame": 31, "finger": 2, "up": [)" + at + "]}";
      unfolded.push_back({unfolding.add(tap.args, tap.x, tap.y, arrow), &s});
    }
  // The propeller shaft across the middle of a phone's view leaves the card no room beside it.
  ASSERT_FALSE(unfolded.empty()) << "no card docked";
  ASSERT_TRUE(unfolding.play());
  for (const auto& [path, size] : unfolded) {
    SCOPED_TRACE("unfolded at " + std::to_string(size->w) + "x" + std::to_string(size->h));
    const std::vector<Entry> layout = cm::test::readLayout(path);
    const Entry* card = cardOf(layout);
    ASSERT_TRUE(card) << "no card; see " << path;
    EXPECT_NE(card->line.find("\"unfolded\": true"), std::string::npos) << card->line;
    EXPECT_GT(card->h, 100) << "only its title bar";
    cockpitFaults(layout, *card, *size);
  }
}

}  // namespace
