// Scripted drives: a scenario file names a scene, stored settings, and a
// timeline of control presses, releases, clicks, slider moves, key taps and
// axis values; the headless engine plays it on its manual clock and writes
// telemetry rows (CSV). The program's main job and the tests use it.
//
//   {
//     "scene": "../scenes/level.json",
//     "settings": {"selectedcar": 0},
//     "duration": 30, "dt": 0.0166667,
//     "steps": [
//       {"at": 0.5, "press": "Start"}, {"at": 3, "release": "Start"},
//       {"at": 3.5, "click": "Gear up"}, {"at": 4, "slide": "Accelerator", "value": 300},
//       {"at": 5, "key": "c"}, {"at": 6, "axis": "Vertical", "value": 1},
//       {"at": 7, "pick": [640, 360]}
//     ],
//     "telemetry": {"every": 0.5, "columns": [
//       {"name": "speed_mps", "object": "car1", "read": "speed"},
//       {"name": "gear", "object": "geardisp", "component": "Text", "field": "text"},
//       {"name": "part", "card": "title"}
//     ]}
//   }
//
// Controls are found by their label, else by their object's name. "read" is
// one of x, y, z (world position) or speed (m/s of the object's rigid body);
// "component" and "field" read any registered field's current value. "pick"
// taps the screen at pixel [x, y] of the engine's resolution, as a player taps
// a part to inspect it; a "card" column reads a field of the open part card
// (title, explanation, rpm, torque, gear, engaged, powered).
//
// The kinds of step are one table (scenario_steps.h), the kinds of column
// another (scenario_telemetry.h); the types they share are in scenario_types.h. Steps and rows run on a frame
// schedule: a step plays after frame round(at / dt) (frame 0 being the scene just started) and a row is taken
// every round(every / dt) frames, after that frame's steps, so counts are exact whatever the float game clock
// does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scenario/scenario_types.h"

namespace cm {

// Reads a scenario file; false with "file:line:col: what" in `error`.
bool readScenario(const std::string& path, Scenario& out, std::string& error);

// Opens the scenario's scene on `engine` (already set up with settings,
// registry and templates), applies its settings and lets it start: one frame
// of no duration runs the start hooks, so a car the level spawns is there,
// and game time is still 0. False with the reason.
bool openScenarioScene(Engine& engine, const Scenario& s, std::string& error);

// Checks every step and column against the opened scene: the control, key or
// axis exists, the control's operation can be called, the value fits.
// Each problem reads "file:line:col: what".
std::vector<std::string> checkScenario(Engine& engine, const Scenario& s);

struct ScenarioHooks {
  // After every timed frame (a sound recorder, the drive probe, a progress line).
  std::function<void(long frame)> afterFrame;
  // Each telemetry row as it is taken; without it the rows are kept in the result.
  std::function<void(const std::vector<std::string>& row)> onRow;
};

struct ScenarioResult {
  bool ok = true;
  std::string error;  // why a step could not be played
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  long rowCount = 0;
  long frames = 0;
  int errorsLogged = 0;
};

// Plays the timeline on the opened scene: each frame's steps, then a row
// when the frame is a multiple of `rowEvery`, from frame 0 to the last.
ScenarioResult playScenario(Engine& engine, const Scenario& s, const ScenarioHooks& hooks = {});

// openScenarioScene, checkScenario and playScenario in one, for tests; a
// refusal comes back as a result that is not ok.
ScenarioResult runScenario(Engine& engine, const Scenario& s, const ScenarioHooks& hooks = {});

// Telemetry as CSV: the header line, then rows.
std::string csvLine(const std::vector<std::string>& cells);
std::string telemetryCsv(const ScenarioResult& r);

// The current value of one telemetry column, as its CSV cell would show it;
// empty when the object or component is not there.
std::string readTelemetry(Engine& engine, const TelemetryColumn& column);

}  // namespace cm
