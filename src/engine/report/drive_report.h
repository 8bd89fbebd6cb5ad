// The drive report: what happened on a scripted drive, as a table for the
// terminal and as JSON for scripts and tests.
#pragma once

#include <string>
#include <vector>

#include "engine/report/drive_probe.h"

namespace cm {

struct ReportOutput {
  std::string what;  // "telemetry", "report", "plot", "sound"
  std::string path;
  std::string detail;      // "53 rows", "2.4 MB", ...
  std::string notWritten;  // why the file could not be written (a full disk); empty when it was
};

struct DriveReport {
  std::string scenario;  // the scenario file
  long frames = 0;
  float duration = 0;  // s of game time at the end
  int errorsLogged = 0;
  bool ok = true;
  std::string error;  // why a step could not be played
  DriveFacts facts;
  std::vector<ReportOutput> outputs;
};

std::string reportText(const DriveReport& r);
std::string reportJson(const DriveReport& r);

}  // namespace cm
