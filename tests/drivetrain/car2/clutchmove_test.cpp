#include "drivetrain/car2/clutchmove.h"

#include <gtest/gtest.h>

#include "support/headless.h"

namespace cm {
namespace {

TEST(ClutchPlate, LiftsOneUnitWhenReleasedAndReturnsWhenEngaged) {
  test::Headless h;
  SceneObject& housing = h.object("housing", {10, 0, 0});
  SceneObject& plate = h.staged("plate");
  plate.node().setParent(&housing.node(), false);
  plate.node().setLocalPosition({1, 2, 3});
  auto& c = plate.addComponent<clutchmove>();
  h.build();

  // Released from the start: rises from the first frame, a fraction 2 x dt of the way.
  h.frames(1);
  EXPECT_NEAR(plate.node().localPosition().y, 2 + 2.0f / 60, 1e-5f);
  h.seconds(10);
  EXPECT_NEAR(plate.node().localPosition().y, 3, 1e-3f);
  EXPECT_FLOAT_EQ(plate.node().localPosition().x, 1);
  EXPECT_FLOAT_EQ(plate.node().localPosition().z, 3);

  c.ingage = true;
  h.seconds(10);
  EXPECT_NEAR(plate.node().localPosition().y, 2, 1e-3f);
  EXPECT_EQ(c.homepos, Vec3(1, 2, 3));
}

}  // namespace
}  // namespace cm
