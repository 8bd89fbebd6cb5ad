// The cockpit in pixels: the real program drives a car in the level under
// Xvfb with touches and keys played on its input path, and the test reads
// the screenshot and the overlay's report of what it drew (--ui-layout).
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/layout_report.h"

namespace {

using cm::test::Entry;
using cm::test::readLayout;

struct Shot {
  std::vector<unsigned char> px;
  int width = 0, height = 0;
  std::vector<Entry> layout;
  std::string settings;  // the settings file after the run
  std::string log;       // what the program printed
  bool ok() const { return !px.empty() && !layout.empty(); }
  const Entry* find(const std::string& label, const std::string& kind) const {
    for (const Entry& e : layout)
      if (e.label == label && e.kind == kind) return &e;
    return nullptr;
  }
  const unsigned char* at(int x, int y) const { return &px[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Runs the program on `scene` for `frames` frames with the events (a JSON array body) played in.
Shot run(const std::string& name, const std::string& scene, int selectedCar, const std::string& events,
         int frames = 150, const std::string& options = "") {
  const auto dir =
      std::filesystem::temp_directory_path() / ("carmech_cockpit_" + std::to_string(::getpid()) + name);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "settings.json") << "{\"values\": {\"selectedcar\": " << selectedCar << "}}\n";
  std::ofstream(dir / "events.json") << "[" << events << "]\n";
  const std::string png = (dir / "shot.png").string(), layout = (dir / "layout.json").string();
  const std::string cmd = std::string(XVFB_RUN) + " -a -s '-screen 0 1280x720x24' " + CARMECH_PROGRAM +
                          " --quality 0 " + options + " --scene " + CONTENT_SCENES + "/" + scene +
                          " --screenshot " + png + " --screenshot-frames " + std::to_string(frames) +
                          " --ui-layout " + layout + " --events " + (dir / "events.json").string() +
                          " --settings " + (dir / "settings.json").string() + " > " +
                          (dir / "log.txt").string() + " 2>&1";
  Shot r;
  if (std::system(cmd.c_str()) == 0) {
    int n = 0;
    if (unsigned char* data = stbi_load(png.c_str(), &r.width, &r.height, &n, 4)) {
      r.px.assign(data, data + static_cast<size_t>(r.width) * r.height * 4);
      stbi_image_free(data);
    }
    r.layout = readLayout(layout);
    std::stringstream s;
    s << std::ifstream(dir / "settings.json").rdbuf();
    r.settings = s.str();
    std::stringstream printed;
    printed << std::ifstream(dir / "log.txt").rdbuf();
    r.log = printed.str();
  }
  std::filesystem::remove_all(dir);
  return r;
}

// --events entries on an entry's centre: a mouse click, and a finger's tap
// (down, then up two frames later).
std::string centreOf(const Entry& e) {
  return "[" + std::to_string(e.cx()) + ", " + std::to_string(e.cy()) + "]";
}
std::string clickOn(int frame, const Entry& e) {
  return "{\"frame\": " + std::to_string(frame) + ", \"click\": " + centreOf(e) + "}";
}
std::string tapOn(int frame, int finger, const Entry& e) {
  auto event = [&](int at, const char* what) {
    return "{\"frame\": " + std::to_string(at) + ", \"finger\": " + std::to_string(finger) + ", \"" + what +
           "\": " + centreOf(e) + "}";
  };
  return event(frame, "down") + ", " + event(frame + 2, "up");
}

// The direction of the needle drawn on a dial, degrees clockwise from twelve
// o'clock: the mean of the needle-coloured pixels between a third and four
// fifths of the radius.
float drawnNeedleAngle(const Shot& r, const Entry& dial) {
  const float radius = dial.w / 2;
  double sx = 0, sy = 0;
  for (int y = static_cast<int>(dial.y); y < static_cast<int>(dial.y + dial.h); ++y)
    for (int x = static_cast<int>(dial.x); x < static_cast<int>(dial.x + dial.w); ++x) {
      const float dx = static_cast<float>(x) - dial.cx(), dy = static_cast<float>(y) - dial.cy();
      const float d = std::hypot(dx, dy);
      if (d < radius * 0.33f || d > radius * 0.8f) continue;
      const unsigned char* p = r.at(x, y);
      if (p[0] > 200 && p[1] < 110 && p[2] < 90) sx += dx / d, sy += dy / d;
    }
  return static_cast<float>(std::atan2(sx, -sy) * 180.0 / M_PI);
}

float wrapped(float a) {
  while (a > 180) a -= 360;
  while (a <= -180) a += 360;
  return a;
}

// Car 2 started with the start key, put in first with E, the accelerator
// held near its top by a finger, and steered left by a second finger.
std::string drive(bool holdAccelerator, bool steer) {
  std::string e = R"({"frame": 10, "key": "i"}, {"frame": 20, "keyup": "i"},
                     {"frame": 30, "key": "e"}, {"frame": 31, "keyup": "e"})";
  // Accelerator and Left at the bottom right and left of a 1280x720 window.
  if (holdAccelerator) e += R"(, {"frame": 40, "finger": 7, "down": [1225, 480]})";
  if (steer) e += R"(, {"frame": 40, "finger": 8, "down": [60, 650]})";
  return e;
}

// The drive with the accelerator held, shared by the tests that read it.
const Shot& heldDrive() {
  static const Shot shot = run("held", "level.json", 1, drive(true, false), 180);
  return shot;
}

TEST(CockpitFrame, NeedlesAreDrawnAtTheAnglesTheClusterComputed) {
  const Shot idle = run("idle", "level.json", 1, "", 20);
  const Shot& driving = heldDrive();
  ASSERT_TRUE(idle.ok() && driving.ok()) << "no screenshot or layout";
  for (const Shot* r : {&idle, &driving})
    for (const char* caption : {"rpm x100", "mph"}) {
      const Entry* dial = r->find(caption, "dial");
      ASSERT_TRUE(dial) << caption;
      const float drawn = drawnNeedleAngle(*r, *dial);
      EXPECT_NEAR(wrapped(drawn - (dial->zeroAngle + dial->angle)), 0, 4)
          << caption << (r == &idle ? " at rest" : " driving") << ": needle at " << drawn
          << ", cluster angle " << dial->angle;
    }
  // At rest both needles stand at zero; driving, the engine turns and the car moves.
  EXPECT_NEAR(idle.find("mph", "dial")->angle, 0, 3);
  EXPECT_GT(driving.find("rpm x100", "dial")->angle, 60);
  // The speedometer turns 1.7 degrees per mile per hour, and its readout says so.
  const Entry* speed = driving.find("mph", "dial");
  EXPECT_GT(speed->reading, 5);
  EXPECT_NEAR(speed->reading, speed->angle / 1.7f, 0.1f);
}

// The Start control names the engine's state, lit while it runs, and the
// cluster's RUN lamp beside the oil lamp says the same, on both cars: at rest,
// with the start key held (a few frames in), and once it runs.
TEST(CockpitFrame, TheStartControlAndTheRunLampShowTheEnginesState) {
  struct Case {
    const char* name;
    int car;
    std::string events;
    int frames;
    const char* caption;  // "" for its label, Start
    int lit;
  };
  const Case cases[] = {
      {"rest", 0, "", 20, "", 0},
      {"cranking car 1", 0, R"({"frame": 10, "key": "i"})", 14, "Cranking…", 0},
      {"cranking car 2", 1, R"({"frame": 10, "key": "i"})", 12, "Cranking…", 0},
      {"running car 1", 0, R"({"frame": 10, "key": "i"}, {"frame": 160, "keyup": "i"})", 200, "Stop engine",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shot shot =
        run(std::string("start_") + std::to_string(&c - cases), "level.json", c.car, c.events, c.frames);
    ASSERT_TRUE(shot.ok());
    const Entry* start = shot.find("Start", "hold");
    const Entry* lamp = shot.find("RUN", "lamp");
    const Entry* oil = shot.find("OIL", "lamp");
    ASSERT_TRUE(start && lamp && oil);
    EXPECT_EQ(start->caption, c.caption);
    EXPECT_EQ(start->on, c.lit);
    EXPECT_EQ(lamp->on, c.lit);
    EXPECT_NEAR(lamp->cy(), oil->cy(), 1) << "the RUN lamp sits beside the oil lamp";
    EXPECT_GT(std::abs(lamp->cx() - oil->cx()), lamp->w) << "apart";
  }
  // Car 2 running: the held drive.
  const Entry* start = heldDrive().find("Start", "hold");
  ASSERT_TRUE(start);
  EXPECT_EQ(start->caption, "Stop engine");
  EXPECT_EQ(start->on, 1);
  EXPECT_EQ(heldDrive().find("RUN", "lamp")->on, 1);
}

TEST(CockpitFrame, GearLabelReadsTheGearAfterShifting) {
  const Shot started =
      run("started", "level.json", 1, R"({"frame": 10, "key": "i"}, {"frame": 20, "keyup": "i"})", 60);
  const Shot shifted = run("shifted", "level.json", 1, drive(false, false), 60);
  ASSERT_TRUE(started.ok() && shifted.ok());
  // The start key shows the gear as plain digits; gear up shows first.
  EXPECT_TRUE(started.find("0", "label")) << "gear label after the start key";
  const Entry* d1 = shifted.find("D1", "label");
  ASSERT_TRUE(d1) << "gear label after gear up";
  // And the big label is drawn there: its pixels differ between the two pictures.
  int differing = 0;
  for (int y = static_cast<int>(d1->y); y < static_cast<int>(d1->y + d1->h); ++y)
    for (int x = static_cast<int>(d1->x); x < static_cast<int>(d1->x + d1->w); ++x)
      differing += std::abs(shifted.at(x, y)[0] - started.at(x, y)[0]) > 100;
  EXPECT_GT(differing, 200);
}

// The window prints its log as a headless run does: car 1's running engine
// logs each piston's pass, and that comes out as one folded line at the end.
TEST(CockpitFrame, TheWindowsLogIsFoldedAsAHeadlessRunsIs) {
  const Shot running =
      run("running", "level.json", 0, R"({"frame": 10, "key": "i"}, {"frame": 100, "keyup": "i"})", 200);
  ASSERT_TRUE(running.ok());
  size_t lines = 0;
  for (size_t at = running.log.find("emit"); at != std::string::npos; at = running.log.find("emit", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << running.log;
  EXPECT_NE(running.log.find("emit \u00d7"), std::string::npos) << running.log;
}

TEST(CockpitFrame, AFingerOnTheAcceleratorDrivesAndASecondSteersAtTheSameTime) {
  const Shot still = run("still", "level.json", 1, drive(false, false), 180);
  const Shot& held = heldDrive();
  const Shot both = run("both", "level.json", 1, drive(true, true), 180);
  ASSERT_TRUE(still.ok() && held.ok() && both.ok());
  EXPECT_LT(still.find("mph", "dial")->reading, 1);
  EXPECT_GT(held.find("mph", "dial")->reading, 5) << "a finger on the accelerator";
  // Both fingers down: the car drives, and the steering pad is drawn held.
  EXPECT_GT(both.find("mph", "dial")->reading, 5) << "accelerator with a second finger steering";
  const Entry* left = both.find("Left", "hold");
  ASSERT_TRUE(left);
  const unsigned char* pad = both.at(static_cast<int>(left->x + 8), static_cast<int>(left->cy()));
  const unsigned char* idlePad = held.at(static_cast<int>(left->x + 8), static_cast<int>(left->cy()));
  EXPECT_GT(pad[2], idlePad[2] + 40) << "Left is not drawn held";
}

// The accelerator is a pedal: held, it stands where the finger is; lifted or
// slid off its side, it is back at its rest (car 2's 1 of 1 to 20).
TEST(CockpitFrame, TheAcceleratorReturnsToRestWhenTheFingerLiftsOrSlidesOff) {
  const Shot& held = heldDrive();
  ASSERT_TRUE(held.ok());
  const Entry* pedal = held.find("Accelerator", "slider");
  ASSERT_TRUE(pedal);
  const float travel = (pedal->y + pedal->h - 480) / pedal->h;
  EXPECT_NEAR(pedal->value, 1 + 19 * travel, 0.1f) << "where the finger holds it";
  EXPECT_GT(pedal->value, 10);
  struct Case {
    const char* name;
    std::string letGo;
  };
  const Case cases[] = {
      {"lifted", R"(, {"frame": 70, "finger": 7, "up": [1225, 480]})"},
      {"slid_off", R"(, {"frame": 70, "finger": 7, "move": [)" + std::to_string(pedal->x - 30) + ", 480]}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shot shot = run(c.name, "level.json", 1, drive(true, false) + c.letGo, 110);
    ASSERT_TRUE(shot.ok());
    ASSERT_TRUE(shot.find("Accelerator", "slider"));
    EXPECT_EQ(shot.find("Accelerator", "slider")->value, 1);
  }
}

TEST(CockpitFrame, AfterAQualityChangeAClickStillReachesItsControl) {
  // Quality low asks for full screen at 60 % of the first-start resolution.
  const Shot probe = run("probe", "menu.json", 0, "", 10);
  ASSERT_TRUE(probe.ok());
  const Entry* low = probe.find("Quality low", "button");
  const Entry* high = probe.find("Quality high", "button");
  ASSERT_TRUE(low && high);
  // The level in use (the run starts at 0) is the lit one, and follows a click once applied;
  // so is the car chosen (car 1 at every menu start).
  EXPECT_EQ(low->on, 1);
  EXPECT_EQ(high->on, 0);
  ASSERT_TRUE(probe.find("Car 1", "button") && probe.find("Car 2", "button"));
  EXPECT_EQ(probe.find("Car 1", "button")->on, 1);
  EXPECT_EQ(probe.find("Car 2", "button")->on, 0);
  // And it is drawn lit: its pad is bluer than the others, beside its border, left of its caption.
  auto padBlue = [&](const Entry& e) {
    return probe.at(static_cast<int>(e.x + 6), static_cast<int>(e.cy()))[2];
  };
  EXPECT_GT(padBlue(*low), padBlue(*high) + 30) << "the quality in use is not drawn lit";
  const Shot raised = run("raised", "menu.json", 0, clickOn(5, *high), 120);
  ASSERT_TRUE(raised.ok());
  ASSERT_TRUE(raised.find("Quality low", "button") && raised.find("Quality high", "button"));
  EXPECT_EQ(raised.find("Quality low", "button")->on, 0);
  EXPECT_EQ(raised.find("Quality high", "button")->on, 1);
  const std::string clickLow = clickOn(5, *low);
  const Shot changed = run("changed", "menu.json", 0, clickLow, 120);
  ASSERT_TRUE(changed.ok());
  const Entry* car2 = changed.find("Car 2", "button");
  ASSERT_TRUE(car2);
  // The picture and the layout have the window's new size...
  EXPECT_GT(car2->cy(), changed.height * 0.8f);
  EXPECT_LT(car2->y + car2->h, changed.height);
  // ...and a click where the layout put Car 2 reaches Car 2, which stores the choice.
  const Shot clicked = run("clicked", "menu.json", 0, clickLow + ", " + clickOn(100, *car2), 120);
  ASSERT_TRUE(clicked.ok());
  EXPECT_NE(clicked.settings.find("\"selectedcar\": 1"), std::string::npos) << clicked.settings;
  ASSERT_TRUE(clicked.find("Car 1", "button") && clicked.find("Car 2", "button"));
  EXPECT_EQ(clicked.find("Car 2", "button")->on, 1);
  EXPECT_EQ(clicked.find("Car 1", "button")->on, 0);
  EXPECT_EQ(changed.settings.find("\"selectedcar\": 1"), std::string::npos);
}

// --click presses a button by its label; a label no button on the screen has
// is refused, naming the ones there are, and the run fails without a picture.
TEST(CockpitFrame, AClickOnALabelNoButtonHasIsRefused) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("carmech_cockpit_" + std::to_string(::getpid()) + "click");
  std::filesystem::create_directories(dir);
  const std::string png = (dir / "shot.png").string(), log = (dir / "log.txt").string();
  const std::string cmd = std::string(XVFB_RUN) + " -a -s '-screen 0 1280x720x24' " + CARMECH_PROGRAM +
                          " --quality 0 --scene " + CONTENT_SCENES + "/menu.json --click Nope --screenshot " +
                          png + " --screenshot-frames 8 --settings " + (dir / "settings.json").string() +
                          " > " + log + " 2>&1";
  EXPECT_NE(std::system(cmd.c_str()), 0);
  std::stringstream said;
  said << std::ifstream(log).rdbuf();
  EXPECT_NE(
      said.str().find("--click Nope: no button on the screen is labelled so (there are 'Car 1', 'Car 2'"),
      std::string::npos)
      << said.str();
  EXPECT_FALSE(std::filesystem::exists(png));
  std::filesystem::remove_all(dir);
}

}  // namespace

// The level's interstitial comes up within its first twelve seconds, covering
// the controls and the inspector: a tap on the advert where the inspector's
// toggle lies underneath changes nothing, and the close control takes the
// advert away and the controls are back.
TEST(CockpitFrame, AFullScreenAdvertClosesFromItsCloseControl) {
  // Placeholder adverts show only to a device registered for test adverts.
  const Shot shown = run("advert", "level.json", 0, "", 720, "--test-adverts");
  ASSERT_TRUE(shown.ok());
  const Entry* close = shown.find("Close advert", "close");
  ASSERT_TRUE(close) << "no advert shown in the level's first 720 frames";
  EXPECT_GE(close->w, 48);
  const Entry* toggle = shown.find("Power path", "toggle");
  ASSERT_TRUE(toggle);
  EXPECT_EQ(toggle->on, 0);
  const Shot closed = run("closed", "level.json", 0, clickOn(710, *toggle) + ", " + clickOn(715, *close), 720,
                          "--test-adverts");
  ASSERT_TRUE(closed.ok());
  EXPECT_FALSE(closed.find("Close advert", "close"));
  ASSERT_TRUE(closed.find("Power path", "toggle"));
  EXPECT_EQ(closed.find("Power path", "toggle")->on, 0) << "a tap on the advert reached the inspector";
  // The keys help covers it too: the tap that closes the help does only that.
  const Shot helped =
      run("help", "level.json", 0,
          R"({"frame": 10, "key": "f1"}, {"frame": 11, "keyup": "f1"}, )" + clickOn(30, *toggle), 40);
  ASSERT_TRUE(helped.ok());
  ASSERT_TRUE(helped.find("Power path", "toggle"));
  EXPECT_EQ(helped.find("Power path", "toggle")->on, 0) << "the tap closing the help reached the inspector";
  // And the tap did close it: the sky is no longer dimmed as under the help left open.
  const Shot open =
      run("help_open", "level.json", 0, R"({"frame": 10, "key": "f1"}, {"frame": 11, "keyup": "f1"})", 40);
  ASSERT_TRUE(open.ok());
  EXPECT_GT(helped.at(400, 150)[1], open.at(400, 150)[1] + 30) << "the keys help is still shown after a tap";
  // Uncovered, the accelerator's pad shows the scene's colours again, not the advert's dark cover.
  const Entry* pedal = closed.find("Accelerator", "slider");
  ASSERT_TRUE(pedal);
  const unsigned char* p =
      closed.at(static_cast<int>(pedal->cx()), static_cast<int>(pedal->y + pedal->h - 10));
  const unsigned char* q =
      shown.at(static_cast<int>(pedal->cx()), static_cast<int>(pedal->y + pedal->h - 10));
  EXPECT_GT(p[1], q[1] + 60) << "the accelerator's green bar is not visible after closing";
}

// The showcase's keys from a touch screen: two taps on Faster and one on Help
// reach the controller as the keys would (a probe run finds the pads); on a
// screen with no keys the help names the pads instead.
TEST(CockpitFrame, FingersOnTheShowcasePadsWorkItsKeys) {
  const Shot probe = run("showcase_probe", "showcase.json", 0, "", 5);
  ASSERT_TRUE(probe.ok());
  const Entry* faster = probe.find("Faster", "key");
  const Entry* help = probe.find("Help", "key");
  ASSERT_TRUE(faster && help);
  const Shot tapped =
      run("showcase_taps", "showcase.json", 0,
          tapOn(10, 1, *faster) + ", " + tapOn(20, 2, *faster) + ", " + tapOn(30, 3, *help), 40);
  ASSERT_TRUE(tapped.ok());
  EXPECT_TRUE(tapped.find("Time scale: 1.4", "label"));
  bool helpShown = false;
  for (const Entry& e : probe.layout) helpShown |= e.label.rfind("Showcase keys", 0) == 0;
  EXPECT_TRUE(helpShown) << "the help text is not shown at the start";
  for (const Entry& e : tapped.layout)
    EXPECT_NE(e.label.rfind("Showcase keys", 0), 0u) << "Help did not hide the help text";
  // On a touch screen with no keys the help names the pads.
  const Shot touch = run("showcase_touch", "showcase.json", 0, "", 5, "--touch-only");
  ASSERT_TRUE(touch.ok());
  bool touchHelp = false;
  for (const Entry& e : touch.layout) touchHelp |= e.label.rfind("Showcase controls", 0) == 0;
  EXPECT_TRUE(touchHelp) << "--touch-only: the help does not name the on-screen controls";
}
