// The differential's output-shaft speed: the pull-away bands of first gear
// and reverse, and the plain ratio everywhere else.
#include <gtest/gtest.h>

#include "drivetrain/car1/differential.h"

namespace cm {
namespace {

// Sets up the state in which a pull-away band applies once the gear is 1 or -1: brake released,
// engine running, car at rest, clutch closed. A test can then switch the band off by changing a
// single field.
differential::Inputs pullingAway(int gear) {
  differential::Inputs in;
  in.gear = gear;
  in.leadingBrakeTorque = 0;
  in.engineRunning = true;
  in.speedMph = 0;
  in.clutchClosed = true;
  return in;
}

TEST(DifferentialBands, FirstGearPullAwayIsHeldBetween6And10) {
  // The band gives 0.3 x rpm before the bounds: 25 gives 7.5, 100 gives 30 and is cut to 10, and
  // -50 gives -15 and is raised to 6.
  struct Case {
    float rpm;
    float expected;
  };
  // A car at rest still gives 6, so the crank driven from it keeps running.
  const Case cases[] = {{0, 6}, {-50, 6}, {25, 7.5f}, {100, 10}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(differential::outputSpeed(c.rpm, pullingAway(1)), c.expected) << "rpm " << c.rpm;
}

TEST(DifferentialBands, ReversePullAwayIsHeldBetweenMinus60AndMinus6) {
  struct Case {
    float rpm;
    float expected;
  };
  // Reverse uses 0.9 x rpm: -20 gives -18, -100 gives -90 and stops at -60, and a wheel still
  // rolling forwards at 50 gets -6.
  const Case cases[] = {{0, -6}, {-20, -18}, {-100, -60}, {50, -6}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(differential::outputSpeed(c.rpm, pullingAway(-1)), c.expected) << "rpm " << c.rpm;
  // The brake is not consulted in reverse.
  differential::Inputs braked = pullingAway(-1);
  braked.leadingBrakeTorque = 2000;
  EXPECT_FLOAT_EQ(differential::outputSpeed(0, braked), -6);
}

TEST(DifferentialBands, OutsideTheBandsTheSpeedIsTheWheelRpmTimes005) {
  struct Case {
    const char* what;
    differential::Inputs in;
  };
  std::vector<Case> cases;
  // Takes the pull-away state and applies one change, so a failing case points at the condition
  // that no longer ends the band.
  auto add = [&](const char* what, int gear, auto change) {
    differential::Inputs in = pullingAway(gear);
    change(in);
    cases.push_back({what, in});
  };
  add("first gear, brake on the leading wheel", 1, [](auto& in) { in.leadingBrakeTorque = 200; });
  // The bound itself is outside the band: at exactly 4 mph the plain ratio already holds.
  add("first gear at 4 mph", 1, [](auto& in) { in.speedMph = 4; });
  add("first gear, engine stopped", 1, [](auto& in) { in.engineRunning = false; });
  add("first gear, clutch open", 1, [](auto& in) { in.clutchClosed = false; });
  add("reverse at 8 mph", -1, [](auto& in) { in.speedMph = 8; });
  add("reverse, clutch open", -1, [](auto& in) { in.clutchClosed = false; });
  add("reverse, engine stopped", -1, [](auto& in) { in.engineRunning = false; });
  add("second gear", 2, [](auto&) {});
  add("neutral", 0, [](auto&) {});
  for (const Case& c : cases) {
    // 40 x 0.05 = 2, whereas the first-gear band would give 10 and the reverse band -6. At 0 rpm
    // the plain ratio gives 0, where a band would still give 6 or -6.
    EXPECT_FLOAT_EQ(differential::outputSpeed(40, c.in), 2) << c.what;
    EXPECT_FLOAT_EQ(differential::outputSpeed(0, c.in), 0) << c.what;
  }
}

}  // namespace
}  // namespace cm
