// The shipped scenarios, each run whole and checked against what its car
// must do.
#include <gtest/gtest.h>

#include "support/scenario_drive.h"

namespace cm {
namespace {

using test::ScenarioDrive;

std::vector<std::pair<int, int>> shiftsOf(const DriveFacts& f) {
  std::vector<std::pair<int, int>> s;
  for (const DriveShift& sh : f.shifts) s.emplace_back(sh.from, sh.to);
  return s;
}

void expectCleanRun(ScenarioDrive& d) {
  ASSERT_EQ(d.problems, "");
  EXPECT_TRUE(d.result.ok) << d.result.error;
  EXPECT_EQ(d.result.errorsLogged, 0) << d.h.allLog();
}

// The main jobs: start, pull away, shift up, brake to a stop.
TEST(ShippedScenarios, MainDrivesStartShiftUpAndStopUnderTheBrake) {
  struct Case {
    const char* file;
    float starterDelay;  // s: the engine runs by then at the latest
    std::vector<std::pair<int, int>> shifts;
  };
  const Case cases[] = {{"drive_car1.json", 2, {{0, 1}, {1, 2}, {2, 3}}},
                        {"drive_car2.json", 4, {{0, 1}, {1, 2}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScenarioDrive d(c.file);
    expectCleanRun(d);
    const DriveFacts& f = d.facts;
    ASSERT_GE(f.runningAt, 0);
    EXPECT_LE(f.runningAt - f.crankingAt, c.starterDelay + 0.05f);
    EXPECT_EQ(shiftsOf(f), c.shifts);
    for (const DriveShift& s : f.shifts)
      EXPECT_FALSE(s.grind) << "shifted with the clutch pressed at " << s.time;
    float previous = 0;
    for (const auto& [from, to] : c.shifts) {
      const GearFacts* g = d.gear(to);
      ASSERT_NE(g, nullptr);
      EXPECT_GT(g->topSpeed, previous + 0.5f) << "faster in " << gearName(to);
      previous = g->topSpeed;
    }
    EXPECT_GT(f.distance, 50.0f);
    EXPECT_GT(f.braking, 5.0f);
    ASSERT_FALSE(f.trace.empty());
    EXPECT_LT(f.trace.back().roadSpeed, 0.1f) << "stopped under the brake";
  }
}

}  // namespace
}  // namespace cm
