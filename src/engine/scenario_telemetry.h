// The kinds of telemetry column, one table: "read" columns (world x, y, z
// in m, rigid-body speed in m/s); besides them, registered fields of a
// component and fields of the open part card. Every
// row begins with the frame and the game time.
#pragma once

#include <string>
#include <vector>

#include "engine/scenario.h"

namespace cm {

struct ReadKind {
  const char* name;  // the column's "read" value
  // The cell for this object; empty when the object lacks what it reads.
  std::string (*cell)(SceneObject& object);
};

const std::vector<ReadKind>& readKinds();
const ReadKind* findReadKind(const std::string& name);
std::string readKindNames();

// "frame", "time_s", then the columns' names.
std::vector<std::string> telemetryHeader(const Scenario& s);
// Empty when the column can be read on this scene, else why not.
std::string checkColumn(Engine& engine, const TelemetryColumn& column);
std::string telemetryCell(DriveContext& drive, const TelemetryColumn& column);
std::vector<std::string> telemetryRow(DriveContext& drive, const Scenario& s, long frame);

// A value as a telemetry cell: numbers to 6 significant digits, text as is.
std::string cellText(const Value& v);

}  // namespace cm
