// The conditions a tour step waits for, one table. Each reads the car's
// engine unit (DriveState) or the step's own clock; a new kind is one row.
#pragma once

#include <string>
#include <vector>

#include "platform/drive_state.h"

namespace cm {

struct TourConditionKind {
  const char* name;  // the member of "until": {"<name>": value}
  bool yesNo;        // takes true/false, else a number
  // Whether the condition holds; `elapsed` is the step's game time so far.
  bool (*holds)(const DriveState& car, float value, float elapsed);
  // "crank speed above 6 rad/s", for reports and the player's panel.
  std::string (*describe)(float value);
};

const std::vector<TourConditionKind>& tourConditions();
const TourConditionKind* findTourCondition(const std::string& name);
std::string tourConditionNames();

}  // namespace cm
