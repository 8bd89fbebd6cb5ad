/*
 * Turns the command line into ProgramOptions and prepares an engine from them. parseOptions walks
 * the arguments once, hands values to small strict parsers, and then refuses combinations that
 * contradict each other. outputPlan lists the files a run reads and writes, so that a clash can be
 * found before work starts. setUpEngine must run before openFirstScene, because it installs the
 * scene registry that the first scene is loaded from. Both find the content through
 * contentDirectory, and contentProblem explains what is wrong with that folder when a scene or
 * scenario cannot be found.
 */
#include "engine/program/program.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <ostream>

#include "engine/files/file_io.h"
#include "engine/files/scene_file.h"
#include "engine/files/scene_registry.h"
#include "engine/files/settings_file.h"

namespace cm {

// The limits and defaults quoted here are plain text, not taken from the code. A change to
// kMaxWindowSide, to the range in parseDensity or to a default has to be repeated here by hand.
std::string usageText() {
  return "usage: carmech [options]\n"
         "  (no options)              open the simulator in a window\n"
         "  --scene FILE              open this scene file instead of the main menu\n"
         "  --showcase                open the mechanism showcase instead of the main menu\n"
         "  --headless                run without a window or sound card\n"
         "  --frames N                headless: frames to run (default 600)\n"
         "  --dt S                    headless: seconds per frame (default 1/60)\n"
         "  --wav FILE                headless: write the sound to a WAV file\n"
         "  --scenario FILE|NAME      headless: play a scripted drive and print its report (a NAME such as\n"
         "                            drive_car1 from the content folder's scenarios/)\n"
         "  --tour FILE               headless: play a guided tour, checking each step's condition\n"
         "  --telemetry FILE          headless scenario: write its telemetry rows (CSV)\n"
         "  --report FILE             headless scenario: write the drive report (JSON)\n"
         "  --plot FILE               headless scenario: draw the drive (PNG)\n"
         "  --verbose                 print every log entry as it comes, unfolded (else folded at the end)\n"
         "  --screenshot FILE         window: save a PNG after --screenshot-frames frames, then quit\n"
         "  --screenshot-frames N     frames before the screenshot (default 120)\n"
         "  --pick X,Y                window: tap the 3D view at pixel X,Y (3/4 of the way to the "
         "screenshot)\n"
         "  --click LABEL             window: press the button LABEL 3/4 of the way to the screenshot "
         "(repeatable)\n"
         "  --power-path              window: light the parts that carry the engine's torque\n"
         "  --names                   window: show the parts' names in callouts\n"
         "  --quality N               window: start at graphics quality level N (0 low, 1 medium, 2 high)\n"
         "  --window WxH              window: open at W x H logical pixels, as a phone's or tablet's screen\n"
         "                            (at most 4096 a side)\n"
         "  --pixel-density D         window: take the display to have D pixels per 1/160 inch (0.5 to 8),\n"
         "                            for how far a tap reaches (default: what the display reports)\n"
         "  --touch-only              window: a touch screen with no keyboard: help names the on-screen\n"
         "                            controls, not the keys, as in the browser on a phone\n"
         "  --ui-layout FILE          window, with --screenshot: write the last frame's controls (JSON)\n"
         "  --events FILE             window, with --screenshot: play these touches, clicks and keys (JSON)\n"
         "  --settings FILE           stored settings file (default: the user's config directory for the\n"
         "                            window; headless runs keep their settings in memory)\n"
         "  --test-adverts            show placeholder adverts, as to a device registered for test adverts\n"
         "  --version                 print the version\n"
         "  --help                    print this text\n";
}

namespace {

// The upper bound for counts, also quoted in the error message that parseOptions builds.
constexpr int kMaxCount = std::numeric_limits<int>::max();

// Accepts digits only, so signs, spaces and fractions are refused. Leading zeros are fine: "007"
// gives 7. On failure out keeps its value.
bool parseCount(const std::string& v, int& out) {
  if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos) return false;
  // Counts the digits after the leading zeros, so padding cannot trip the length test below. For
  // "000" find_first_not_of returns npos, which min turns into the size, giving 0 digits. Then n
  // is 0 and is refused as less than 1.
  const size_t digits = v.size() - std::min(v.find_first_not_of('0'), v.size());
  if (digits > 10) return false;  // past the int range, and past what stoll takes
  const long long n = digits ? std::stoll(v) : 0;
  if (n < 1 || n > kMaxCount) return false;
  out = static_cast<int>(n);
  return true;
}

bool parseSeconds(const std::string& v, float& out) {
  // Decimal notation only: strtod would also take hex, "inf" and leading spaces.
  if (v.empty() || v.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  // strtod leaves end at the first character it did not use. Strings that pass the character test
  // but are no number, such as "1-2" or "1e", stop early and are refused by the test on *end.
  char* end = nullptr;
  const double d = std::strtod(v.c_str(), &end);
  // Written as a negated range, so that anything not provably inside it fails. An overflowing
  // "1e999" becomes infinity and is refused as above 1.
  if (*end != '\0' || !(d > 0 && d <= 1)) return false;
  // A value such as 1e-60 is above 0 as a double but turns into 0 as a float, so the sign is
  // tested again after the conversion.
  const float f = static_cast<float>(d);
  if (!(f > 0)) return false;  // below the smallest float
  out = f;
  return true;
}

// A screen pixel "X,Y": two plain non-negative decimal numbers.
bool parsePoint(const std::string& v, float& x, float& y) {
  const size_t comma = v.find(',');
  // The allowed characters leave out the minus sign and the exponent, which is why only an upper
  // bound is tested below.
  if (comma == std::string::npos || v.find_first_not_of("0123456789.,") != std::string::npos) return false;
  const std::string a = v.substr(0, comma), b = v.substr(comma + 1);
  // Both halves must have text and there may be only one comma: "640,360" passes, while "640," and
  // "1,2,3" do not.
  if (a.empty() || b.empty() || b.find(',') != std::string::npos) return false;
  char* end = nullptr;
  const double dx = std::strtod(a.c_str(), &end);
  // The test on *end catches a second decimal point, as in "1.2.3", and a lone ".", where strtod
  // uses nothing.
  if (*end != '\0' || !(dx <= 100000)) return false;
  const double dy = std::strtod(b.c_str(), &end);
  if (*end != '\0' || !(dy <= 100000)) return false;
  // Written only after both halves have passed, so a refused point leaves x and y as they were.
  x = static_cast<float>(dx);
  y = static_cast<float>(dy);
  return true;
}

// A pixel density: a plain decimal number within what displays have.
bool parseDensity(const std::string& v, float& out) {
  // No sign or exponent is allowed, so "2e0" is refused although strtod would read it as 2.
  if (v.empty() || v.find_first_not_of("0123456789.") != std::string::npos) return false;
  char* end = nullptr;
  const double d = std::strtod(v.c_str(), &end);
  if (*end != '\0' || !(d >= 0.5 && d <= 8)) return false;
  out = static_cast<float>(d);
  return true;
}

// A window size "WxH": two counts up to kMaxWindowSide, above the largest
// tablet's screen in logical pixels; a larger window's buffers alone would
// take gigabytes.
constexpr int kMaxWindowSide = 4096;

// "390x844" gives 390 and 844. A second x ends up in the height, where parseCount refuses it. The
// sides are checked after being stored, so w and h may have changed even when the result is false;
// use them only on true.
bool parseSize(const std::string& v, int& w, int& h) {
  constexpr int kMaxSide = kMaxWindowSide;
  const size_t x = v.find('x');
  if (x == std::string::npos) return false;
  return parseCount(v.substr(0, x), w) && parseCount(v.substr(x + 1), h) && w <= kMaxSide && h <= kMaxSide;
}

// A scenario named without a folder that is no file here is one of the content
// folder's: "drive_car1" plays scenarios/drive_car1.json there.
bool findScenario(std::string& scenario, std::string& error) {
  // A path with a folder in it is taken as given, without looking whether it exists; reading the
  // scenario reports that. A file in the current folder wins over one of the same name in the
  // content folder.
  if (scenario.find('/') != std::string::npos || files::exists(scenario)) return true;
  const std::string dir = contentDirectory();
  // Both "drive_car1" and "drive_car1.json" lead to scenarios/drive_car1.json.
  const std::string file = "scenarios/" + scenario + (scenario.ends_with(".json") ? "" : ".json");
  if (files::exists(dir + "/" + file)) {
    scenario = dir + "/" + file;
    return true;
  }
  // If the content folder itself is missing or incomplete, that is the more useful thing to report
  // than the one absent file.
  const std::string problem = contentProblem(dir);
  error = "--scenario " + scenario + ": no such file here, and " +
          (problem.empty() ? "the content folder " + dir + " has no " + file : problem);
  return false;
}

}  // namespace

// Stops at the first problem and returns false with error set; o may then be partly filled and
// should not be used. An option given twice keeps its last value, except --click, which collects
// them.
bool parseOptions(int argc, const char* const* argv, ProgramOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // The helpers below share i, a and error by reference. Taking a value moves i on, so the loop
    // does not read that value as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    // A file's path: an empty one would be silently ignored (or, for
    // --settings, mean the user's own file), so it is refused.
    auto path = [&](std::string& out) {
      // value has already set the error here, so it is only passed on.
      if (!value(out)) return false;
      if (out.empty()) {
        error = a + " needs a file's path, not an empty value";
        return false;
      }
      return true;
    };
    // Counts are plain decimal digits within the int range; seconds are a
    // finite number above 0 and at most a second (a frame's game time is
    // capped far below that, and longer frames would only pile up sound).
    auto count = [&](int& out) {
      // Parsed from a local string, so the default in out survives until a valid number replaces
      // it.
      std::string v;
      if (!value(v)) return false;
      if (!parseCount(v, out)) {
        error = a + " needs a whole number from 1 to " + std::to_string(kMaxCount) + ", not '" + v + "'";
        return false;
      }
      return true;
    };
    auto seconds = [&](float& out) {
      std::string v;
      if (!value(v)) return false;
      if (!parseSeconds(v, out)) {
        error = a + " needs a number of seconds above 0 and at most 1, not '" + v + "'";
        return false;
      }
      return true;
    };
    // Two numbers in one value ("640,360", "390x844"), read by `parse`.
    auto pair = [&](auto parse, auto& first, auto& second, const std::string& what) {
      // Generic because parsePoint fills two floats and parseSize two ints. The text in what
      // completes the message with the form expected.
      std::string v;
      if (!value(v)) return false;
      if (!parse(v, first, second)) {
        error = a + " needs " + what + ", not '" + v + "'";
        return false;
      }
      return true;
    };
    // Help and version only set a flag and parsing goes on, so a bad option after --help is still
    // an error.
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--scene") {
      if (!path(o.scene)) return false;
    } else if (a == "--showcase") {
      o.showcase = true;
      o.window.title = "carmech showcase";
    } else if (a == "--wav") {
      if (!path(o.wavPath)) return false;
    } else if (a == "--scenario") {
      // findScenario runs only when there is a name, and may replace it with the full path in the
      // content folder. That path is what the output plan and the report see later.
      if (!path(o.scenario) || !findScenario(o.scenario, error)) return false;
    } else if (a == "--tour") {
      if (!path(o.tour)) return false;
    } else if (a == "--telemetry") {
      if (!path(o.telemetryPath)) return false;
    } else if (a == "--report") {
      if (!path(o.reportPath)) return false;
    } else if (a == "--plot") {
      if (!path(o.plotPath)) return false;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--screenshot") {
      if (!path(o.window.screenshot)) return false;
    } else if (a == "--events") {
      if (!path(o.window.events)) return false;
    } else if (a == "--ui-layout") {
      if (!path(o.window.uiLayout)) return false;
    } else if (a == "--settings") {
      if (!path(o.settingsPath)) return false;
    } else if (a == "--frames") {
      if (!count(o.frames)) return false;
    } else if (a == "--screenshot-frames") {
      if (!count(o.window.screenshotFrames)) return false;
    } else if (a == "--pick") {
      float x = 0, y = 0;
      if (!pair(parsePoint, x, y, "a screen point X,Y in pixels")) return false;
      // Only x and y carry the pixel; z is filled with 0.
      o.window.pick = Vec3{x, y, 0};
    } else if (a == "--window") {
      if (!pair(parseSize, o.window.windowWidth, o.window.windowHeight,
                "a size WxH in pixels, each side from 1 to " + std::to_string(kMaxWindowSide)))
        return false;
    } else if (a == "--click") {
      std::string v;
      if (!value(v)) return false;
      // Labels are kept in the order given. They are read with value rather than path, so an empty
      // one is not refused here.
      o.window.clicks.push_back(v);
    } else if (a == "--power-path") {
      o.window.powerPath = true;
    } else if (a == "--names") {
      o.window.names = true;
    } else if (a == "--touch-only") {
      o.window.touchOnly = true;
    } else if (a == "--quality") {
      std::string v;
      if (!value(v)) return false;
      if (v != "0" && v != "1" && v != "2") {
        error = "--quality needs 0, 1 or 2, not '" + v + "'";
        return false;
      }
      // The test above leaves exactly one digit, so subtracting '0' gives the level: '2' becomes
      // 2. A padded "02" has already been refused.
      o.window.quality = v[0] - '0';
    } else if (a == "--pixel-density") {
      std::string v;
      if (!value(v)) return false;
      if (!parseDensity(v, o.window.pixelDensity)) {
        error = "--pixel-density needs a number from 0.5 to 8, not '" + v + "'";
        return false;
      }
    } else if (a == "--test-adverts") {
      o.testAdverts = true;
    } else if (a == "--dt") {
      if (!seconds(o.dt)) return false;
    } else {
      // Bare words end up here too, since a file is only accepted as the value of an option.
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  // The rules between options are checked after the loop, so they hold whatever order the options
  // came in.
  if (!o.window.events.empty() && o.window.screenshot.empty()) {
    error = "--events plays input into a screenshot run; give --screenshot too";
    return false;
  }
  if (!o.window.uiLayout.empty() && o.window.screenshot.empty()) {
    error = "--ui-layout writes the controls of a screenshot's frame; give --screenshot too";
    return false;
  }
  if (!o.tour.empty() && !o.scenario.empty()) {
    error = "--tour and --scenario each choose what to play; give one of them";
    return false;
  }
  if (!o.tour.empty() && !o.headless) {
    error =
        "--tour plays a tour headless; give --headless too (in the window, tours start from the menu's "
        "Learn)";
    return false;
  }
  if (o.showcase && !o.scene.empty()) {
    error = "--scene and --showcase each choose the first scene; give one of them";
    return false;
  }
  return true;
}

// Returns an empty string if the folder exists and has its index; otherwise a phrase without a
// final full stop, which callers can place inside a longer message.
std::string contentProblem(const std::string& dir) {
  // Read only to tell the user where the folder's name came from. The note is added when dir is
  // the very text of the variable.
  const char* env = std::getenv("CARMECH_CONTENT");
  const std::string named =
      "the content folder " + dir + (env && *env && dir == env ? " (named by $CARMECH_CONTENT)" : "");
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return named + " does not exist";
  if (!files::exists(dir + "/scenes/index.json"))
    return named + " has no scenes/index.json, its index of scenes";
  return "";
}

// Tries the environment variable, then an installed layout, then the built-in folder. The result
// may not exist; contentProblem is there to check it.
std::string contentDirectory() {
  const char* env = std::getenv("CARMECH_CONTENT");
  // Taken without a look at the disk, so a wrong setting shows up as an error naming that folder
  // instead of being passed over for another one. An empty variable counts as unset.
  if (env && *env) return env;
  // An installed program: bin/carmech with its content in share/carmech.
  std::error_code ec;
  // This link to the running program exists on Linux. Where it cannot be read, ec is set and the
  // built-in folder is used.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Two steps up from the program: /usr/local/bin/carmech gives /usr/local/share/carmech.
    const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "carmech";
    // The index must be there, so a program run from a build folder does not settle on an
    // unrelated share folder.
    if (std::filesystem::is_regular_file(installed / "scenes" / "index.json", ec)) return installed.string();
  }
  return CARMECH_CONTENT_DIR;
}

// Each path goes in under the name the user knows it by. A new option that reads or writes a file
// needs a line here, or a clash with it goes unnoticed.
OutputPlan outputPlan(const ProgramOptions& o) {
  OutputPlan plan;
  plan.input("--scene", o.scene);
  plan.input("--scenario", o.scenario);
  plan.input("--tour", o.tour);
  plan.input("--events", o.window.events);
  // The user's own settings are kept from every output, even in a run that does not use them.
  plan.input("the settings file", o.settingsPath.empty() ? FileSettings::defaultPath() : o.settingsPath);
  plan.output("--telemetry", o.telemetryPath);
  plan.output("--report", o.reportPath);
  plan.output("--plot", o.plotPath);
  plan.output("--wav", o.wavPath);
  plan.output("--screenshot", o.window.screenshot);
  plan.output("--ui-layout", o.window.uiLayout);
  return plan;
}

void setUpEngine(Engine& engine, const ProgramOptions& o) {
  engine.localAdverts().testDevice = o.testAdverts;
  // Without a settings file the engine's own settings, in memory, stay.
  if (!o.settingsPath.empty())
    engine.setSettings(std::make_unique<FileSettings>(o.settingsPath, engine.log()));
  // Filled before it is moved into the engine, after which this pointer is empty.
  auto registry = std::make_unique<SceneRegistry>();
  std::string index = contentDirectory() + "/scenes/index.json", error;
  // Neither a missing index nor a bad one stops the setup. A bad one is logged, and a missing one
  // is explained by openFirstScene when the load fails.
  if (files::exists(index) && !registry->addFromIndex(index, error)) engine.log().error(error);
  engine.setSceneLoading(std::move(registry));
  installTemplateLoader(engine);
}

bool openFirstScene(Engine& engine, const ProgramOptions& o, std::string& error) {
  // A scene file named by the user is loaded directly, without the registry or the loop below.
  if (!o.scene.empty()) return loadSceneFile(engine, o.scene, &error);
  // The showcase is asked for by name; otherwise the scene with index 0 is taken.
  auto progress =
      o.showcase ? engine.sceneLoading().loadSceneAsync("showcase") : engine.sceneLoading().loadSceneAsync(0);
  // The first scene loads before the first displayed frame.
  for (int i = 0; i < 16 && !progress->isDone; ++i) engine.engineSceneLoading().endOfFrame(engine);
  if (progress->failed) {
    // Without its content folder the program has no scenes at all: say which folder lacks what.
    const std::string problem = contentProblem(contentDirectory());
    // The loader's own error is used only when the content folder has nothing wrong with it.
    error = problem.empty() ? progress->error : problem;
  }
  // A load that is still unfinished after the 16 turns above also counts as not opened.
  return progress->isDone && !progress->failed;
}

}  // namespace cm
