// The kinds of telemetry column, one table: "read" columns (world x, y, z
// in m, rigid-body speed in m/s); besides them, registered fields of a
// component and fields of the open part card. Every
// row begins with the frame and the game time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scenario/scenario_types.h"
#include "platform/scene_object.h"

namespace cm {

struct ReadKind {
  const char* name;  // the column's "read" value
  // The cell for this object; empty when the object lacks what it reads.
  std::string (*cell)(SceneObject& object);
};

const std::vector<ReadKind>& readKinds();
const ReadKind* findReadKind(const std::string& name);
std::string readKindNames();

// Telemetry is held to the WAV format's limit of 4 GB, so that a scenario of
// a few kilobytes cannot fill a disk.
constexpr uint64_t kMaxTelemetryBytes = 4'000'000'000;
// A drive's telemetry before it runs: its rows, its columns (frame and time
// included) and about how many bytes they take (a cell of at most 6
// significant digits and its comma are 12 bytes at most; longer text cells
// are cut at the limit as they come).
struct TelemetrySize {
  uint64_t rows = 0, columns = 0, bytes = 0;
};
TelemetrySize telemetrySize(const Scenario& s);

// "frame", "time_s", then the columns' names.
std::vector<std::string> telemetryHeader(const Scenario& s);
// Empty when the column can be read on this scene, else why not.
std::string checkColumn(Engine& engine, const TelemetryColumn& column);
std::string telemetryCell(DriveContext& drive, const TelemetryColumn& column);
std::vector<std::string> telemetryRow(DriveContext& drive, const Scenario& s, long frame);

// A value as a telemetry cell: numbers to 6 significant digits, text as is.
std::string cellText(const Value& v);

}  // namespace cm
