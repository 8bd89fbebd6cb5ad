// The gearbox's fixed rules: which world-axis velocity the output shaft gets
// in each heading quadrant, and where each dog set slides in each gear.
#include <gtest/gtest.h>

#include "drivetrain/car1/gearmeshscript.h"

namespace cm {
namespace {

TEST(GearMeshRules, OutputShaftVelocityByHeadingQuadrant) {
  struct Case {
    float heading;
    Vec3 expected;  // for a differential speed of 2
  };
  // A heading on 90, 180 or 270 belongs to the quadrant that starts there.
  const Case cases[] = {
      {0, {-2, 0, -2}},     {45, {-2, 0, -2}},     {89.99f, {-2, 0, -2}},
      {90, {-2, 0, 2}},     {179.99f, {-2, 0, 2}}, {180, {2, 0, 2}},
      {269.99f, {2, 0, 2}}, {270, {2, 0, -2}},     {359.99f, {2, 0, -2}},
  };
  for (const Case& c : cases) {
    Vec3 v = GEARMESHSCRIPT::outputShaftVelocity(2, c.heading);
    EXPECT_EQ(v, c.expected) << "heading " << c.heading;
  }
  EXPECT_EQ(GEARMESHSCRIPT::outputShaftVelocity(0, 200), Vec3::zero());
}

TEST(GearMeshRules, DogSetTargetsPerGear) {
  const std::array<float, 3> home{1.0f, 2.0f, 3.0f};
  struct Case {
    int gear;
    std::array<float, 3> expected;
  };
  const Case cases[] = {
      {-1, {1.0f, 2.0f, 3.0f - 0.0015f}}, {0, {1.0f, 2.0f, 3.0f}},
      {1, {1.0f + 0.0007f, 2.0f, 3.0f}},  {2, {1.0f - 0.0004f, 2.0f, 3.0f}},
      {3, {1.0f, 2.0f + 0.0004f, 3.0f}},  {4, {1.0f, 2.0f - 0.0004f, 3.0f}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GEARMESHSCRIPT::dogTargets(c.gear, home), c.expected) << "gear " << c.gear;
}

}  // namespace
}  // namespace cm
