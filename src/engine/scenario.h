// Scripted drives: a scenario file names a scene, stored settings, and a
// timeline of control presses, releases, clicks and slider moves; the
// headless engine plays it on its manual clock, writes telemetry rows (CSV)
// and prints a summary. The program's main job and the tests use it.
//
//   {
//     "scene": "../scenes/level.json",
//     "settings": {"selectedcar": 0},
//     "duration": 30, "dt": 0.0166667,
//     "steps": [
//       {"at": 0.5, "press": "Start"}, {"at": 3, "release": "Start"},
//       {"at": 3.5, "click": "Gear up"}, {"at": 4, "slide": "Accelerator", "value": 300},
//       {"at": 5, "pick": [640, 360]}
//     ],
//     "telemetry": {"every": 0.5, "columns": [
//       {"name": "speed", "object": "car1", "read": "speed"},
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
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/value.h"

namespace cm {

struct ScenarioStep {
  float at = 0;
  enum class Kind { Press, Release, Click, Slide, Pick } kind = Kind::Click;
  std::string control;
  float value = 0;
  float x = 0, y = 0;  // pick: screen pixel
};

struct TelemetryColumn {
  std::string name;
  std::string object;
  std::string read;  // x, y, z, speed; empty with component + field
  std::string component;
  std::string field;
  std::string card;  // a part card field; object unused
};

struct Scenario {
  std::string file;
  std::string scene;  // resolved path
  std::vector<std::pair<std::string, int>> settings;
  float duration = 10;
  float dt = 1.0f / 60.0f;
  std::vector<ScenarioStep> steps;  // sorted by time
  float telemetryEvery = 0.5f;
  std::vector<TelemetryColumn> columns;
};

// Reads a scenario file; false with "file:line:col: what" in `error`.
bool readScenario(const std::string& path, Scenario& out, std::string& error);

struct ScenarioResult {
  bool ok = true;
  std::string error;  // why the run could not start or a step could not be played
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  int errorsLogged = 0;
};

// Plays the scenario on `engine` (already set up with settings, registry and
// templates): opens its scene, applies its settings, runs its timeline.
// `afterFrame` runs after every engine frame (a sound recorder, for instance).
ScenarioResult runScenario(Engine& engine, const Scenario& scenario,
                           const std::function<void()>& afterFrame = nullptr);

std::string telemetryCsv(const ScenarioResult& r);

// The current value of one telemetry column, as its CSV cell would show it;
// empty when the object or component is not there.
std::string readTelemetry(Engine& engine, const TelemetryColumn& column);

}  // namespace cm
