// What a scenario is made of: its steps, its telemetry columns and the
// context they act on while a drive plays. The scenario's reader and player
// (scenario.h), the kinds of step (scenario_steps.h) and the kinds of column
// (scenario_telemetry.h) share these, so none of them includes another's header.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/value.h"

namespace cm {

class Engine;
struct ScenarioStep {
  float at = 0;        // s
  long frame = 0;      // timed frames run before it plays
  std::string kind;    // the member naming its target: "press", "click", "key", ...
  std::string target;  // a control's label, a key or an axis
  float value = 0;     // slide and axis steps
  float x = 0, y = 0;  // pick: screen pixel
  SourcePos pos;       // where the step is in the file
};

struct TelemetryColumn {
  std::string name;
  std::string object;
  std::string read;  // x, y, z, speed; empty with component + field
  std::string component;
  std::string field;
  std::string card;  // a part card field; object unused
  SourcePos pos;
};

struct Scenario {
  std::string file;
  std::string scene;  // resolved path
  std::vector<std::pair<std::string, int>> settings;
  float duration = 10;
  float dt = 1.0f / 60.0f;
  long frames = 600;                // timed frames: duration / dt, rounded
  std::vector<ScenarioStep> steps;  // in playing order
  float telemetryEvery = 0.5f;
  long rowEvery = 30;  // frames between telemetry rows
  std::vector<TelemetryColumn> columns;
};

class Inspector;

// What steps and columns act on while a drive plays.
struct DriveContext {
  Engine& engine;
  Inspector& inspector;
};

}  // namespace cm
