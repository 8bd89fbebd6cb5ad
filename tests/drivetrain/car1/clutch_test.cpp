// The clutch's coupling between crank and gear train, and the plate travel.
#include <gtest/gtest.h>

#include "gearbox_fixture.h"

namespace cm {
namespace {

TEST(Clutch, ClosedInGearTheCrankTakesTheGearTrainsInputVelocity) {
  test::GearboxRig rig;
  rig.box->setEnabled(false);
  rig.box->gear = 2;
  rig.box->outvelocity = {-12, 0, -12};
  rig.h.frames(1);
  EXPECT_EQ(rig.crank->angularVelocity(), Vec3(-12, 0, -12));
}

TEST(Clutch, ClosedInNeutralTheInputShaftSpinsWithTheCrankInTheSameFrame) {
  test::GearboxRig rig;
  rig.box->setEnabled(false);
  rig.box->gear = 0;
  rig.box->outvelocity = {-12, 0, -12};
  rig.crank->setAngularVelocity({0, 0, 20});
  rig.h.frames(1);
  EXPECT_NEAR(rig.box->inputshaft->angularVelocity().z, rig.crank->angularVelocity().z, 1e-5f);
  EXPECT_NEAR(rig.crank->angularVelocity().z, 20, 0.5f);
}

TEST(Clutch, OpenInGearLeavesTheCrankFree) {
  test::GearboxRig rig;
  rig.box->setEnabled(false);
  rig.box->gear = 2;
  rig.box->outvelocity = {-12, 0, -12};
  rig.pedal->ingagecon(false);
  rig.pedal->ingagecon(false);  // opening an open clutch changes nothing
  rig.crank->setAngularVelocity({0, 0, 20});
  rig.h.frames(3);
  EXPECT_NEAR(rig.crank->angularVelocity().z, 20, 0.5f);
  EXPECT_NEAR(rig.crank->angularVelocity().x, 0, 1e-5f);
}

TEST(Clutch, HoldsTheCrankTo100RadiansPerSecond) {
  test::GearboxRig rig;
  rig.box->setEnabled(false);
  rig.pedal->ingagecon(false);
  rig.h.frames(1);
  rig.crank->setAngularVelocity({0, 0, 300});
  rig.h.frames(2);
  EXPECT_LE(rig.crank->angularVelocity().length(), 100.01f);
  EXPECT_GT(rig.crank->angularVelocity().length(), 90);
}

TEST(Clutch, PlateTravelsBetweenClosedAndOpen) {
  struct Case {
    bool open;
    float dt;
    float expectedTravel;  // beyond the closed position, from the closed position
  };
  // The plate moves a fraction 2 x dt of the way per frame; from dt 0.5 on it jumps.
  const Case cases[] = {{true, 0.1f, 0.2f * 0.00015f},
                        {true, 0.25f, 0.5f * 0.00015f},
                        {true, 0.5f, 0.00015f},
                        {true, 1.0f, 0.00015f},
                        {false, 0.1f, 0}};
  for (const Case& c : cases) {
    test::GearboxRig rig(0.25f);
    rig.h.engine.time().maximumDeltaTime = 1;
    rig.box->setEnabled(false);
    rig.pedal->ingagecon(!c.open);
    rig.h.frames(1, c.dt);
    EXPECT_NEAR(rig.plate->node().localPosition().z - 0.25f, c.expectedTravel, 1e-7f)
        << (c.open ? "open" : "closed") << " dt " << c.dt;
  }
  // Closing again brings the plate back.
  test::GearboxRig rig(0.25f);
  rig.h.engine.time().maximumDeltaTime = 1;
  rig.box->setEnabled(false);
  rig.pedal->ingagecon(false);
  rig.h.frames(1, 0.5f);
  rig.pedal->ingagecon(true);
  rig.h.frames(1, 0.5f);
  EXPECT_FLOAT_EQ(rig.plate->node().localPosition().z, 0.25f);
}

}  // namespace
}  // namespace cm
