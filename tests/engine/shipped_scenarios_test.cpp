// The shipped scenarios, each run whole and checked against what its car
// must do.
#include <gtest/gtest.h>

#include <algorithm>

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
    // The drop onto the wheels after spawning (1.8 m/s) is no speed in neutral.
    EXPECT_GT(f.settledAt, 0.3f);
    EXPECT_LT(f.settledAt, 1.0f);
    ASSERT_NE(d.gear(0), nullptr);
    EXPECT_LT(d.gear(0)->topSpeed, 0.1f);
    ASSERT_FALSE(f.trace.empty());
    EXPECT_LT(f.trace.back().roadSpeed, 0.1f) << "stopped under the brake";
  }
}

// Rows of a telemetry column as numbers.
std::vector<float> columnValues(const ScenarioDrive& d, const std::string& name) {
  const int c = d.column(name);
  std::vector<float> v;
  if (c < 0) return v;
  for (const auto& row : d.result.rows) v.push_back(std::stof(row[c]));
  return v;
}

TEST(ShippedScenarios, EachCarStartsWithinItsStarterDelayAndIdles) {
  for (const auto& [file, delay] :
       {std::pair{"car1_start_idle.json", 2.0f}, {"car2_start_idle.json", 4.0f}}) {
    SCOPED_TRACE(file);
    ScenarioDrive d(file);
    expectCleanRun(d);
    ASSERT_GE(d.facts.crankingAt, 0);
    ASSERT_GE(d.facts.runningAt, 0);
    EXPECT_LE(d.facts.runningAt - d.facts.crankingAt, delay + 0.05f);
    EXPECT_TRUE(d.facts.shifts.empty());
    EXPECT_TRUE(d.facts.stops.empty()) << "it keeps running";
    EXPECT_LT(d.facts.distance, 1.0f) << "and stays where it is";
    ASSERT_NE(d.gear(0), nullptr);
    EXPECT_GT(d.gear(0)->topCrank, 1.0f);
  }
}

TEST(ShippedScenarios, EachCarShiftsUpThroughAllItsGearsGettingFaster) {
  for (const auto& [file, top] : {std::pair{"car1_all_gears.json", 4}, {"car2_all_gears.json", 5}}) {
    SCOPED_TRACE(file);
    ScenarioDrive d(file);
    expectCleanRun(d);
    std::vector<std::pair<int, int>> expected;
    for (int g = 0; g < top; ++g) expected.emplace_back(g, g + 1);
    EXPECT_EQ(shiftsOf(d.facts), expected);
    float previous = 0;
    for (int g = 1; g <= top; ++g) {
      const GearFacts* f = d.gear(g);
      ASSERT_NE(f, nullptr) << g;
      EXPECT_GT(f->topSpeed, previous) << "faster in " << gearName(g);
      previous = f->topSpeed;
      EXPECT_FALSE(d.facts.shifts[g - 1].grind);
    }
    EXPECT_LT(d.facts.trace.back().roadSpeed, 0.1f) << "braked to a stop";
  }
}

TEST(ShippedScenarios, BrakingToAStopInGearStallsEachCar) {
  for (const char* file : {"car1_stall.json", "car2_stall.json"}) {
    SCOPED_TRACE(file);
    ScenarioDrive d(file);
    expectCleanRun(d);
    float brakeAt = -1;
    for (const ScenarioStep& s : d.scenario.steps)
      if (s.kind == "press" && s.target == "Brake") brakeAt = s.at;
    ASSERT_GT(brakeAt, 0);
    const auto stall = std::find_if(d.facts.stops.begin(), d.facts.stops.end(),
                                    [&](const DriveStop& s) { return s.stall && s.time >= brakeAt; });
    ASSERT_NE(stall, d.facts.stops.end()) << "a stall after the brake went on at " << brakeAt << " s";
    EXPECT_LT(stall->time, brakeAt + 3);
    EXPECT_EQ(d.facts.shifts.size(), 1u);
    EXPECT_EQ(d.facts.shifts[0].to, 1) << "in first";
  }
}

TEST(ShippedScenarios, EachCarBacksAwayInReverse) {
  for (const char* file : {"car1_reverse.json", "car2_reverse.json"}) {
    SCOPED_TRACE(file);
    ScenarioDrive d(file);
    expectCleanRun(d);
    EXPECT_EQ(shiftsOf(d.facts), (std::vector<std::pair<int, int>>{{0, -1}}));
    const std::vector<float> z = columnValues(d, "z_m");
    ASSERT_FALSE(z.empty());
    EXPECT_LT(z.back(), z.front() - 10) << "it went backwards";
    const GearFacts* reverse = d.gear(-1);
    ASSERT_NE(reverse, nullptr);
    EXPECT_GT(reverse->topSpeed, 3.0f);
  }
}

TEST(ShippedScenarios, ShiftingWithoutTheClutchGrinds) {
  for (const char* file : {"car1_grind.json", "car2_grind.json"}) {
    SCOPED_TRACE(file);
    ScenarioDrive d(file);
    expectCleanRun(d);
    ASSERT_EQ(d.facts.shifts.size(), 1u);
    EXPECT_EQ(d.facts.shifts[0].to, 1);
    EXPECT_TRUE(d.facts.shifts[0].grind);
  }
}

// The showcase tour: time scale up and down, the next chassis, its next view
// point and the stand's regimes, from keys and the regime button.
TEST(ShippedScenarios, ShowcaseTourScalesTimeSwitchesChassisViewsAndRegimes) {
  ScenarioDrive d("showcase_tour.json");
  expectCleanRun(d);
  const std::vector<float> t = columnValues(d, "time_s"), x = columnValues(d, "camera_x_m"),
                           z = columnValues(d, "camera_z_m"), post = columnValues(d, "post_y_m");
  ASSERT_EQ(t.size(), 65u);  // a row every 15 frames of 960
  auto at = [&](float seconds) { return static_cast<size_t>(seconds / 0.25f); };  // row of a scheduled time
  // Two presses of keypad plus make 1.4: 1.4 s of game time per second of frames until the minus presses.
  EXPECT_NEAR(t[at(3)] - t[at(2)], 1.4f, 0.01f);
  EXPECT_NEAR(t[at(6)] - t[at(5)], 1.0f, 0.01f);
  // "c" at 4 s: the camera goes over to the other chassis; "v" at 6 s: its next view point.
  EXPECT_LT(x[at(3.5f)] * x[at(5.5f)], 0.0f) << x[at(3.5f)] << " then " << x[at(5.5f)];
  EXPECT_NE(z[at(5.5f)], z[at(7.5f)]);
  // The stand rests until the regime button at 8 s, then moves.
  auto range = [&](size_t from, size_t to) {
    const auto [lo, hi] = std::minmax_element(post.begin() + from, post.begin() + to);
    return *hi - *lo;
  };
  EXPECT_LT(range(0, at(8)), 1e-4f);
  EXPECT_GT(range(at(8.5f), at(11)), 0.05f);
}

}  // namespace
}  // namespace cm
