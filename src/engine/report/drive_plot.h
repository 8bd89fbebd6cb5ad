// The drive as a picture: crank speed, road speed, throttle and brake
// against game time in three stacked panels, a strip of the gear engaged
// over time, and a line at every shift (red where it ground).
#pragma once

#include <string>

#include "engine/report/canvas.h"
#include "engine/report/drive_probe.h"

namespace cm {

Canvas drawDrivePlot(const DriveFacts& facts, const std::string& title, float duration);

}  // namespace cm
