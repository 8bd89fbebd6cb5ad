/*
 * Feeds readings to an instrument cluster and checks its needle angles, the needles' world
 * rotation and the oil light. A call moves an angle part of the way to its target, by a share that
 * grows with the time step, so expected angles follow from the step in force.
 */
#include "feedback/hudmanager.h"

#include <gtest/gtest.h>

#include "support/feedback_builder.h"

namespace cm {
namespace {

class Cluster : public ::testing::Test {
 protected:
  // Calls from outside a hook read the last frame's time; set it directly.
  void setStep(float dt) { h.engine.time().deltaTime = dt; }
  // The needle's world orientation is a pure turn of -angle about z.
  static float offBy(SceneObject& needle, float angle) {
    return angleBetween(needle.node().rotation(), Quat::euler(0, 0, -angle));
  }

  test::Headless h;
  SceneObject& dash = h.object("dash");
  hudmanager& hud = test::addCluster(h, dash);
};

TEST_F(Cluster, LongStepJumpsToTheClampedTarget) {
  // The rev counter angle is reading × 2 and the speed angle reading × 1.7, both held to 0 to 250:
  // 125 gives 250 and 212.5, and 250 / 1.7 takes the speed needle just to its limit.
  struct Case {
    float reading;
    float rpmAngle;
    float speedAngle;
  } cases[] = {
      {-10, 0, 0}, {0, 0, 0}, {50, 100, 85}, {125, 250, 212.5f}, {250 / 1.7f, 250, 250}, {1000, 250, 250},
  };
  // The share is 3 × dt, so 1/3 s is exactly the whole way and 0.5 s would be 1.5 times it; the
  // needle must not overshoot.
  for (float dt : {1.0f / 3.0f, 0.5f}) {
    for (const auto& c : cases) {
      setStep(dt);
      hud.rpmdisp(c.reading);
      hud.speeddisp(c.reading);
      EXPECT_FLOAT_EQ(hud.rpmangle, c.rpmAngle) << "reading " << c.reading << " dt " << dt;
      EXPECT_FLOAT_EQ(hud.speedangle, c.speedAngle) << "reading " << c.reading << " dt " << dt;
      EXPECT_LT(offBy(*hud.rpmnidel, c.rpmAngle), 1e-2f);
      EXPECT_LT(offBy(*hud.speednidel, c.speedAngle), 1e-2f);
    }
  }
}

TEST_F(Cluster, ShortStepsLagBehindTheReading) {
  setStep(0.1f);  // 30 % of the remaining distance per call
  hud.rpmdisp(100);
  EXPECT_FLOAT_EQ(hud.rpmangle, 60);
  // The second call starts from 60: 60 + 0.3 × (200 - 60) = 102.
  hud.rpmdisp(100);
  EXPECT_FLOAT_EQ(hud.rpmangle, 102);
  hud.speeddisp(-5);
  EXPECT_FLOAT_EQ(hud.speedangle, 0);
}

TEST_F(Cluster, UsesThePhysicsStepInsidePhysicsHooks) {
  struct Feeder : Component {
    Ref<hudmanager> hud;
    void onPhysicsStep() override { hud->rpmdisp(100); }
  };
  h.object("ecu").addComponent<Feeder>().hud = hud;
  h.engine.time().fixedDeltaTime = 0.02f;
  h.frames(1, 0.02f);  // one physics step: 6 % of the way to 200
  // The reset at start has to come before the physics step, or this would read 0.
  EXPECT_NEAR(hud.rpmangle, 12, 1e-4);
}

TEST_F(Cluster, TiltedDashboardDoesNotTiltTheNeedles) {
  dash.node().setRotation(Quat::euler(30, 45, 20));
  setStep(1);
  hud.rpmdisp(60);
  hud.speeddisp(60);
  EXPECT_LT(offBy(*hud.rpmnidel, 120), 1e-2f);
  EXPECT_LT(offBy(*hud.speednidel, 102), 1e-2f);
}

TEST_F(Cluster, StartResetsOnlyTheRevCounter) {
  // Both angles are set before the first frame, because the start hook runs in that frame.
  hud.rpmangle = 100;
  hud.speedangle = 50;
  h.frames(1);
  EXPECT_EQ(hud.rpmangle, 0);
  EXPECT_EQ(hud.speedangle, 50);
}

TEST_F(Cluster, OilLightShowsAndHides) {
  hud.oillight(false);
  EXPECT_FALSE(hud.oilsign->activeSelf());
  hud.oillight(true);
  EXPECT_TRUE(hud.oilsign->activeSelf());
}

TEST_F(Cluster, MissingNeedleIsReportedByTheLoop) {
  struct Feeder : Component {
    Ref<hudmanager> hud;
    void onFrame() override { hud->speeddisp(10); }
  };
  hud.speednidel = nullptr;
  h.object("ecu").addComponent<Feeder>().hud = hud;
  h.frames(2);
  // Two frames give two errors: a hook that failed is called again on the next frame.
  EXPECT_EQ(h.errors(), 2);
  EXPECT_NE(h.allLog().find("speednidel"), std::string::npos) << h.allLog();
}

}  // namespace
}  // namespace cm
