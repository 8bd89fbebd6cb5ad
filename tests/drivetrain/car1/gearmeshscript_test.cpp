// The gearbox on real physics bodies: shaft ratios per gear, which way the
// drive goes in gear and in neutral, the idler, and the dog sets' easing.
#include <gtest/gtest.h>

#include "gearbox_fixture.h"

namespace cm {
namespace {

void expectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(GearMesh, ShaftsTurnAtTheSelectedGearsRatio) {
  struct Case {
    int gear;
    float upperRatio;  // upper shaft / output shaft, same world axes
  };
  // Gear g takes its upper shaft from gear wheel 5 - g, which turns at
  // -(6 - g) x the output shaft; reverse turns it at twice the output shaft.
  const Case cases[] = {{1, -5}, {2, -4}, {3, -3}, {4, -2}, {-1, 2}};
  for (const Case& c : cases) {
    test::GearboxRig rig;
    rig.pedal->setEnabled(false);
    rig.unit->gear = c.gear;
    rig.diff->angularvelocity = 3;
    rig.h.frames(1);
    SCOPED_TRACE(testing::Message() << "gear " << c.gear);
    const Vec3 out{-3, 0, -3};  // heading 0
    expectNear(rig.box->downshaft->angularVelocity(), out, "output shaft");
    for (int i = 0; i < 5; ++i)
      expectNear(rig.box->upgears[i]->angularVelocity(), out * -static_cast<float>(i + 1), "gear wheel");
    expectNear(rig.box->uppershaft->angularVelocity(), out * c.upperRatio, "upper shaft");
    expectNear(rig.box->inputshaft->angularVelocity(), out * -c.upperRatio, "input shaft");
    expectNear(rig.box->outvelocity, out * -c.upperRatio, "outvelocity");
  }
}

TEST(GearMesh, NeutralKeepsTheLastOutvelocityAndTheUpperShaftFollowsTheInputShaft) {
  test::GearboxRig rig;
  rig.pedal->setEnabled(false);
  rig.unit->gear = 2;
  rig.diff->angularvelocity = 1;
  rig.h.frames(1);
  const Vec3 inGear = rig.box->outvelocity;

  rig.unit->gear = 0;
  rig.diff->angularvelocity = 0;
  rig.box->inputshaft->setAngularVelocity({0, 0, 7});
  rig.h.frames(1);
  EXPECT_EQ(rig.box->outvelocity, inGear);
  expectNear(rig.box->downshaft->angularVelocity(), Vec3::zero(), "output shaft");
  expectNear(rig.box->upgears[3]->angularVelocity(), Vec3::zero(), "gear wheel");
  expectNear(rig.box->uppershaft->angularVelocity(), {0, 0, -7}, "upper shaft");
}

TEST(GearMesh, AtRestInGearTheWholeTrainStops) {
  test::GearboxRig rig;
  rig.pedal->setEnabled(false);
  rig.unit->gear = 3;
  rig.diff->angularvelocity = 0;
  rig.box->inputshaft->setAngularVelocity({0, 0, 7});
  rig.h.frames(1);
  expectNear(rig.box->inputshaft->angularVelocity(), Vec3::zero(), "input shaft");
  expectNear(rig.box->uppershaft->angularVelocity(), Vec3::zero(), "upper shaft");
  expectNear(rig.box->outvelocity, Vec3::zero(), "outvelocity");
}

TEST(GearMesh, TheIdlerCopiesTheOutputShaftOnlyInReverse) {
  test::GearboxRig rig;
  rig.pedal->setEnabled(false);
  const Quat turned = Quat::angleAxis(30, Vec3::forward());
  rig.box->downshaft->teleport({}, turned);
  rig.unit->gear = 1;
  rig.h.frames(1);
  EXPECT_LT(angleBetween(rig.box->idealgear->node().localRotation(), Quat::identity()), 1e-3f);
  EXPECT_LT(
      angleBetween(rig.box->transshaft->node().localRotation(), rig.box->downshaft->node().localRotation()),
      1e-3f);

  rig.unit->gear = -1;
  rig.h.frames(1);
  EXPECT_LT(
      angleBetween(rig.box->idealgear->node().localRotation(), rig.box->downshaft->node().localRotation()),
      1e-3f);
}

TEST(GearMesh, DogSetsEaseTowardsTheGearsPosition) {
  test::GearboxRig rig;
  rig.pedal->setEnabled(false);
  rig.unit->gear = 1;
  rig.h.frames(1, 0.1f);  // moves a fraction 2 x 0.1 of the way
  EXPECT_NEAR(rig.box->dogset1->node().localPosition().z, 0.1f + 0.2f * 0.0007f, 1e-7f);
  rig.h.frames(60, 0.1f);
  EXPECT_NEAR(rig.box->dogset1->node().localPosition().z, 0.1f + 0.0007f, 1e-7f);
  EXPECT_NEAR(rig.box->dogset2->node().localPosition().z, 0.2f, 1e-7f);
  EXPECT_NEAR(rig.box->dogset3->node().localPosition().z, 0.3f, 1e-7f);
}

}  // namespace
}  // namespace cm
