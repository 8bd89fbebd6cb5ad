// The units a driver reads beside the SI values the simulation keeps.
#pragma once

namespace cm {

constexpr double kRpmPerRadPerSecond = 60 / (2 * 3.14159265358979323846);
constexpr double kKmhPerMetrePerSecond = 3.6;
constexpr double kMphPerMetrePerSecond = 3600 / 1609.344;

}  // namespace cm
