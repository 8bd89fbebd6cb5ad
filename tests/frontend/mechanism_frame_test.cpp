// The mechanism on screen, as the real program draws it under Xvfb: at
// phone, tablet and desktop sizes each car's mechanism fills the free 3D view
// (the report's "view") without leaving it; the mechanic's camera, dragged and
// pinched as far as fingers go, stays above the floor and out of every part;
// the inspector's windows are finger-sized; and slow motion at 1/4 runs a
// quarter of the real time per frame.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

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
const Size kSizes[] = {{1280, 720}, {1920, 1080}, {844, 390}, {390, 844}, {1180, 820}, {820, 1180}};

struct ProgramRun {
  std::string name;
  Size size;
  int car;             // 0 or 1; car 2 is reached from the menu, so with the banner
  std::string events;  // the body of a JSON array
  std::string clicks;  // --click arguments
  int frames = 20;
};

struct Result {
  std::vector<Entry> layout;
  std::vector<unsigned char> px;
  int width = 0, height = 0;
  const Entry* find(const std::string& kind, const std::string& label = "") const {
    for (const Entry& e : layout)
      if (e.kind == kind && (label.empty() || e.label == label)) return &e;
    return nullptr;
  }
};

// Plays every run in one X server, four at a time.
std::vector<Result> play(const std::vector<ProgramRun>& runs) {
  const cm::test::TempDir dir("carmech-mechanism");
  std::ofstream script(dir.file("runs.sh"));
  const std::string play = R"({"frame": 5, "key": "return"}, {"frame": 6, "keyup": "return"})";
  for (size_t i = 0; i < runs.size(); ++i) {
    const ProgramRun& r = runs[i];
    const std::string base = dir.file("run" + std::to_string(i));
    std::ofstream(base + ".settings") << "{\"values\": {\"selectedcar\": " << r.car << "}}\n";
    // Car 2 from the menu: Play pressed, the level loads; the events come after.
    std::string events = r.events;
    int frames = r.frames;
    if (r.car == 1) {
      events = play + (events.empty() ? "" : ", " + events);
      frames += 40;  // the events of its runs start 40 frames later too
    }
    std::ofstream(base + ".events") << "[" << events << "]\n";
    script << CARMECH_PROGRAM << " --quality 0 --scene " << CONTENT_SCENES
           << (r.car == 1 ? "/menu.json" : "/level.json") << " --window " << r.size.w << "x" << r.size.h
           << " --settings " << base << ".settings --events " << base << ".events " << r.clicks
           << " --screenshot " << base << ".png --screenshot-frames " << frames << " --ui-layout " << base
           << ".json > " << base << ".log 2>&1 &\n";
    if ((i + 1) % 4 == 0) script << "wait\n";
  }
  script << "wait\n";
  script.close();
  const std::string cmd = std::string(XVFB_RUN) + " -a -s '-screen 0 1920x1920x24' sh " + dir.file("runs.sh");
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::vector<Result> out(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    const std::string base = dir.file("run" + std::to_string(i));
    out[i].layout = cm::test::readLayout(base + ".json");
    int n = 0;
    if (unsigned char* data = stbi_load((base + ".png").c_str(), &out[i].width, &out[i].height, &n, 4)) {
      out[i].px.assign(data, data + static_cast<size_t>(out[i].width) * out[i].height * 4);
      stbi_image_free(data);
    }
  }
  return out;
}

std::string sizeText(const Size& s) {
  return std::to_string(s.w) + "x" + std::to_string(s.h);
}

// The share of the box's pixels that differ from the free view's own corner
// colour (ground or sky where nothing is drawn): the mechanism drawn there.
float drawnShare(const Result& r, const Entry& box, const Entry& view) {
  auto at = [&](int x, int y) { return &r.px[(static_cast<size_t>(y) * r.width + x) * 4]; };
  int differing = 0, all = 0;
  const unsigned char* ground = at(static_cast<int>(view.x + 2), static_cast<int>(view.y + view.h - 3));
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.h); y += 3)
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.w); x += 3) {
      const unsigned char* p = at(x, y);
      ++all;
      differing += std::abs(p[0] - ground[0]) + std::abs(p[1] - ground[1]) + std::abs(p[2] - ground[2]) > 60;
    }
  return all ? static_cast<float>(differing) / static_cast<float>(all) : 0;
}

TEST(MechanismFrame, TheMechanismFillsTheFreeViewAtEverySizeInEveryView) {
  // At each size both cars in the first view (Side); at a phone's and a
  // desktop's, the mechanic's camera (the next view) too.
  std::vector<ProgramRun> runs;
  for (const Size& s : kSizes)
    for (int car : {0, 1}) {
      runs.push_back({"side", s, car, "", ""});
      if (s.w == 390 || s.w == 1280) runs.push_back({"mechanic", s, car, "", "--click Camera"});
    }
  const std::vector<Result> results = play(runs);
  for (size_t i = 0; i < runs.size(); ++i) {
    const ProgramRun& run = runs[i];
    SCOPED_TRACE("car " + std::to_string(run.car + 1) + ", " + run.name + ", " + sizeText(run.size));
    const Entry* view = results[i].find("view");
    const Entry* box = results[i].find("drivetrain");
    const Entry* eye = results[i].find("eye");
    ASSERT_TRUE(view && box && eye) << "no free view, mechanism or eye reported";
    EXPECT_EQ(eye->label, run.name == "side" ? "Side" : "Mechanic");
    constexpr float kPixel = 1;
    EXPECT_GE(box->x, view->x - kPixel);
    EXPECT_GE(box->y, view->y - kPixel);
    EXPECT_LE(box->x + box->w, view->x + view->w + kPixel);
    EXPECT_LE(box->y + box->h, view->y + view->h + kPixel);
    EXPECT_GE(box->w, 0.6f * view->w)
        << "the mechanism " << box->w << " wide in a view " << view->w << " wide";
    // And it is drawn there: much of its box shows parts, not the ground.
    ASSERT_FALSE(results[i].px.empty());
    EXPECT_GT(drawnShare(results[i], *box, *view), 0.3f);
  }
}

// The mechanic's camera chosen with its key, then a finger dragged `dy` pixels a frame for `frames` frames
// (from low on the screen when it goes up, high when it goes down), then two more fingers pinching by
// `spread` a frame.
std::string dragAndPinch(const Size& s, float dy, float spread, int frames, int from) {
  std::ostringstream e;
  const float cx = s.w / 2.0f, cy = s.h * (dy < 0 ? 0.75f : 0.25f);
  // V first: the mechanic's camera is the next view.
  e << R"({"frame": )" << from << R"(, "key": "v"}, {"frame": )" << from + 1
    << R"(, "keyup": "v"}, {"frame": )" << from + 2 << R"(, "finger": 1, "down": [)" << cx << ", " << cy
    << "]}";
  for (int f = 1; f <= frames; ++f)
    e << R"(, {"frame": )" << from + 2 + f << R"(, "finger": 1, "move": [)" << cx + 2 * f << ", "
      << cy + dy * static_cast<float>(f) << "]}";
  e << R"(, {"frame": )" << from + 3 + frames << R"(, "finger": 1, "up": [)" << cx << ", " << cy + dy * frames
    << "]}";
  const int start = from + 7 + frames;
  const float py = s.h * 0.4f;  // in the free view
  e << R"(, {"frame": )" << start << R"(, "finger": 2, "down": [)" << cx - 40 << ", " << py << "]}";
  e << R"(, {"frame": )" << start << R"(, "finger": 3, "down": [)" << cx + 40 << ", " << py << "]}";
  for (int f = 1; f <= frames; ++f) {
    const float half = std::max(5.0f, 40 + spread * static_cast<float>(f));
    e << R"(, {"frame": )" << start + f << R"(, "finger": 2, "move": [)" << cx - half << ", " << py << "]}";
    e << R"(, {"frame": )" << start + f << R"(, "finger": 3, "move": [)" << cx + half << ", " << py << "]}";
  }
  return e.str();
}

TEST(MechanismFrame, TheMechanicsCameraStaysAboveTheGroundAndOutOfEveryPart) {
  const Size phone{390, 844};
  std::vector<ProgramRun> runs;
  for (int car : {0, 1}) {
    const int from = car == 0 ? 3 : 43;  // car 2 after the menu's Play and the level's loading
    // Dragged up hard (to look from below) and pinched open (nearer) as far as it goes...
    runs.push_back({"under and in", phone, car, dragAndPinch(phone, -8, 12, 50, from), "", 120});
    // ...and dragged down and pinched shut (farther).
    runs.push_back({"over and out", phone, car, dragAndPinch(phone, 8, -12, 50, from), "", 120});
  }
  const std::vector<Result> results = play(runs);
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("car " + std::to_string(runs[i].car + 1) + ", " + runs[i].name);
    const Entry* eye = results[i].find("eye");
    ASSERT_TRUE(eye) << "no eye reported";
    EXPECT_EQ(eye->label, "Mechanic");
    EXPECT_GT(eye->number("aboveFloor"), 0) << "under the ground";
    EXPECT_EQ(eye->text("insidePart"), "");
    const Entry* box = results[i].find("drivetrain");
    ASSERT_TRUE(box) << "the mechanism is out of sight";
  }
}

TEST(MechanismFrame, InspectorWindowsAreFingerSizedAndSlowMotionRunsAQuarterOfTheTime) {
  // T twice: 1/2, then 1/4. Apart from that, a part picked, so that its card's buttons show.
  const std::string keys = R"({"frame": 5, "key": "t"}, {"frame": 6, "keyup": "t"},
                              {"frame": 8, "key": "t"}, {"frame": 9, "keyup": "t"})";
  std::vector<ProgramRun> runs = {{"slow", {1280, 720}, 0, keys, "", 40},
                                  {"card", {1280, 720}, 0, "", "--pick 600,245", 60},
                                  {"phone", {390, 844}, 0, "", "", 20}};
  const std::vector<Result> results = play(runs);
  const Result& slow = results[0];
  const Entry* clock = slow.find("clock");
  ASSERT_TRUE(clock);
  EXPECT_NEAR(clock->number("frameTime") / clock->number("realFrameTime"), 0.25f, 0.005f);
  EXPECT_TRUE(slow.find("button", "Speed 1/4"));

  constexpr float kFinger = 44;
  for (const Result& r : results) {
    const Entry* inspector = r.find("window", "Inspector");
    ASSERT_TRUE(inspector);
    EXPECT_GE(inspector->h, kFinger) << "the inspector's title bar";
    if (const Entry* toggle = r.find("toggle", "Power path")) {
      EXPECT_GE(toggle->h, kFinger);
    }
  }
  const Result& card = results[1];
  ASSERT_TRUE(card.find("toggle", "Power path")) << "the inspector is open on a desktop window";
  for (const char* label : {"Focus", "Close"}) {
    const Entry* b = card.find(label == std::string("Focus") ? "card button" : "close", label);
    ASSERT_TRUE(b) << label;
    EXPECT_GE(b->h, kFinger) << label;
    EXPECT_GE(b->w, kFinger) << label;
  }
}

}  // namespace
