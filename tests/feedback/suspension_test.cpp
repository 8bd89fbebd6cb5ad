/*
 * Checks the component that poses wheel models on their physics wheels and passes its steering
 * angle to the front pair. The fixture loads a scene file and finds the follower on its car. Each
 * test then changes the follower's public fields, steps frames, and compares models and wheels
 * with what the frame hook should have left.
 */
#include "feedback/suspension.h"

#include <gtest/gtest.h>

#include "engine/files/scene_file.h"
#include "support/headless.h"

namespace cm {
namespace {

// The wheel-model follower of the feedback test scene, on its real car.
class WheelFollower : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(loadSceneFile(h.engine, CARMECH_CONTENT_DIR "/scenes/feedback_test.json", &error)) << error;
    follower = h.engine.find("Test car")->findComponent<suspension>();
    ASSERT_NE(follower, nullptr);
  }
  PhysicsWheel& wheel(int i) { return *follower->frwheel[i]; }
  // Meaningful only after a frame has run, since the models are compared with the wheels' present
  // poses. Both lists are paired by index, 0 and 1 being the steered wheels.
  void expectModelsOnWheels() {
    for (int i = 0; i < 4; ++i) {
      Vec3 p;
      Quat q;
      wheel(i).getWorldPose(p, q);
      const Node& model = follower->wheelmesh[i]->node();
      EXPECT_LT(distance(model.position(), p), 1e-4f) << "wheel " << i;
      EXPECT_LT(angleBetween(model.rotation(), q), 0.05f) << "wheel " << i;
    }
  }

  test::Headless h;
  suspension* follower = nullptr;
};

TEST_F(WheelFollower, ModelsFollowSpinAndTravelFrontWheelsAloneAreSteered) {
  follower->steerangle = 20;
  wheel(2).steerAngle = 7;  // set by someone else: the follower leaves it
  wheel(3).steerAngle = -7;
  // Torque on the rear wheels gives their models a spin to follow.
  wheel(2).motorTorque = wheel(3).motorTorque = 400;
  const Quat restingRear = follower->wheelmesh[3]->node().rotation();
  h.seconds(1.0f);
  expectModelsOnWheels();
  EXPECT_EQ(wheel(0).steerAngle, 20);
  EXPECT_EQ(wheel(1).steerAngle, 20);
  EXPECT_EQ(wheel(2).steerAngle, 7);
  EXPECT_EQ(wheel(3).steerAngle, -7);
  EXPECT_GT(angleBetween(follower->wheelmesh[3]->node().rotation(), restingRear), 10)
      << "the rear model spins";

  follower->steerangle = 0;  // read every frame
  h.frames(1);
  EXPECT_EQ(wheel(0).steerAngle, 0);
  EXPECT_EQ(wheel(1).steerAngle, 0);
  h.frames(30);
  expectModelsOnWheels();
}

TEST_F(WheelFollower, VisitsExactlyFourWheels) {
  SceneObject& spare = h.object("spare model", {5, 5, 5});
  // A fifth pair, at index 4, must stay unvisited: the spare model would leave (5, 5, 5) if it
  // were posed on wheel 2.
  follower->wheelmesh.push_back(spare);
  follower->frwheel.push_back(wheel(2));
  h.frames(5);
  EXPECT_EQ(spare.node().position(), Vec3(5, 5, 5));
  EXPECT_EQ(h.errors(), 0) << h.allLog();

  // Too few entries end the frame hook at the missing one, with one error per frame.
  follower->wheelmesh.items().resize(3);
  h.frames(2);
  EXPECT_EQ(h.errors(), 2);
  EXPECT_NE(h.allLog().find("wheelmesh"), std::string::npos) << h.allLog();
}

}  // namespace
}  // namespace cm
