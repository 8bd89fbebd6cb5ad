// The carmech program's options and its headless run. main() parses the
// command line here and either runs headless or hands over to the desktop.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/output/output_plan.h"
#include "engine/program/window_options.h"

namespace cm {

struct ProgramOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string scene;          // a scene file to open instead of the scene registry's scene 0
  bool showcase = false;      // open the registry's "showcase" scene instead of scene 0
  int frames = 600;           // headless frames to run
  float dt = 1.0f / 60.0f;    // headless frame duration, seconds
  std::string wavPath;        // headless: write the mixed sound here
  std::string scenario;       // headless: play this scripted drive
  std::string tour;           // headless: play this guided tour and check its conditions
  std::string telemetryPath;  // headless scenario: write its telemetry rows (CSV) here
  std::string reportPath;     // headless scenario: write the drive report (JSON) here
  std::string plotPath;       // headless scenario: draw the drive (PNG) here
  bool verbose = false;       // headless: print every log entry as it comes
  WindowOptions window;       // the window's own options, handed whole to the front end
  std::string settingsPath;   // empty: settings in memory (main() gives a window the user's file)
  bool testAdverts = false;   // the advert services serve test adverts, as to a registered test device
};

// Parses the command line; false with a message in `error` on a bad option.
bool parseOptions(int argc, const char* const* argv, ProgramOptions& out, std::string& error);
std::string usageText();

// The files a run with these options reads and writes (the settings file
// among the inputs), for the check before its first frame.
OutputPlan outputPlan(const ProgramOptions& options);

// Installs what a program's engine needs: the settings file (in memory when
// the options name none), the scene
// registry (content/scenes/index.json) and the template loader.
void setUpEngine(Engine& engine, const ProgramOptions& options);
// Opens the scene file the options name, the showcase scene, or scene 0; false with `error` when it cannot.
bool openFirstScene(Engine& engine, const ProgramOptions& options, std::string& error);

// Runs headless (headless_run.cpp): a scenario, or the scene's frames; the
// log (folded unless verbose) and the report go to `out`, refusals to `err`.
// Returns the exit code: 0, or 1 for a refused file, a step that could not
// be played or an output that could not be written.
int runHeadless(const ProgramOptions& options, std::ostream& out, std::ostream& err);

// The content folder: $CARMECH_CONTENT; else share/carmech beside the
// installed program's bin/; else the source tree's content/.
std::string contentDirectory();
// Why `dir` cannot serve as the content folder ("the content folder X does
// not exist", "... has no scenes/index.json"); empty when it can.
std::string contentProblem(const std::string& dir);

}  // namespace cm
