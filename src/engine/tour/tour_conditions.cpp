/*
 * Maps each condition name to a test on the car and to a phrase for messages. The tour reader
 * looks names up here to refuse unknown ones and to learn whether a value is yes/no or a number;
 * the player later finds the row again by the stored name to test and describe it. Yes/no rows
 * compare with a value of 0 or 1, so a step can wait for either state.
 */
#include "engine/tour/tour_conditions.h"

#include <cmath>
#include <cstdio>

#include "engine/named_table.h"

namespace cm {

namespace {

std::string withNumber(const char* format, float value) {
  char buf[96];
  std::snprintf(buf, sizeof buf, format, static_cast<double>(value));
  return buf;
}

// The cast drops the fraction, so 2.7 reads as gear 2; the "gear" row's test casts the same way,
// which keeps text and test in agreement.
std::string gearText(float value) {
  const int g = static_cast<int>(value);
  if (g == 0) return "neutral";
  if (g < 0) return "reverse";
  return "gear " + std::to_string(g);
}

}  // namespace

const std::vector<TourConditionKind>& tourConditions() {
  // Built on the first call and never changed afterwards, so references to its rows stay valid.
  static const std::vector<TourConditionKind> kinds = {
      {"crankSpeedAbove", false,
       [](const DriveState& car, float v, float) { return std::fabs(car.crankSpeed) > v; },
       [](float v) { return withNumber("crank speed above %g rad/s", v); }},
      {"engineRunning", true,
       [](const DriveState& car, float v, float) { return car.engineRunning == (v != 0); },
       [](float v) { return std::string(v != 0 ? "the engine running" : "the engine stopped"); }},
      {"gear", false, [](const DriveState& car, float v, float) { return car.gear == static_cast<int>(v); },
       [](float v) { return gearText(v); }},
      {"clutchEngaged", true,
       [](const DriveState& car, float v, float) { return car.clutchClosed == (v != 0); },
       [](float v) { return std::string(v != 0 ? "the clutch engaged" : "the clutch open"); }},
      {"speedAbove", false,
       [](const DriveState& car, float v, float) { return std::fabs(car.roadSpeed) > v; },
       [](float v) { return withNumber("road speed above %g m/s", v); }},
      {"time", false, [](const DriveState&, float v, float elapsed) { return elapsed >= v; },
       [](float v) { return withNumber("%g s gone by", v); }},
  };
  return kinds;
}

const TourConditionKind* findTourCondition(const std::string& name) {
  return findNamed(tourConditions(), name);
}

std::string tourConditionNames() {
  return namesOf(tourConditions());
}

}  // namespace cm
