// The kinds of scenario step, one table: the member that names a step's
// target, whether it takes a value, how it is checked against the scene
// before the drive and how it is played. A new kind is one more row.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scenario/scenario_types.h"

namespace cm {

struct StepKind {
  const char* name;  // the step's member: {"at": 1, "<name>": "<target>"}
  bool takesValue;   // needs "value"
  // Reads the member's value into the step; null for a target named by a
  // string. Throws ScenarioStepError for a value it cannot take.
  void (*read)(const Value& member, ScenarioStep& step);
  // Empty when the step can be played on this scene, else why not.
  std::string (*check)(Engine& engine, const ScenarioStep& step);
  // Plays the step; false with why not when its target has gone.
  bool (*play)(DriveContext& drive, const ScenarioStep& step, std::string& why);
  // Undoes what lasts one frame only (a key tap); may be null.
  void (*afterFrame)(Engine& engine, const ScenarioStep& step);
};

// A member value a step kind cannot take, with its place.
struct ScenarioStepError {
  std::string message;
  SourcePos pos;
};

const std::vector<StepKind>& stepKinds();
const StepKind* findStepKind(const std::string& name);
// "press, release, click, ..." for messages.
std::string stepKindNames();

// Reads the one step-kind member of `e` (with its "value" where the kind
// takes one) into `step`; members named in `others` belong to the caller
// (a scenario's "at"). Throws ScenarioStepError for anything else.
void readStepAction(const Value& e, ScenarioStep& step, std::initializer_list<std::string_view> others);

}  // namespace cm
