#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/joints.h"
#include "support/test_car.h"
#include "support/test_track.h"

namespace cm {
namespace {

struct Shaft {
  RigidbodyImpl* body;
  Vec3 mount;  // in the car's node frame
};

// A drivetrain-like set of shafts along the car's x axis, hinged to the car body.
std::vector<Shaft> mountShafts(test::Headless& h, test::TestCar& car, bool mounted, int count, float mass) {
  std::vector<Shaft> out;
  for (int i = 0; i < count; ++i) {
    SceneObject& o = h.object("shaft " + std::to_string(i));
    o.node().setParent(&car.object->node(), false);
    Vec3 mount{0, 0.15f + 0.05f * (i % 3), -1.2f + 0.35f * i};
    o.node().setLocalPosition(mount);
    auto& c = o.addComponent<CylinderCollider>();
    c.radius = 0.06f;
    c.height = 0.5f;
    c.direction = 0;
    auto& rb = o.addComponent<RigidbodyImpl>();
    rb.mass = mass;
    rb.maxAngularVelocity = 150;
    auto& j = o.addComponent<HingeJoint>();
    j.connectedBody = Ref<Rigidbody>(car.body);
    j.axis = Vec3::right();
    j.mounted = mounted;
    out.push_back({&rb, mount});
  }
  return out;
}

// Each frame the gearbox writes the shafts' speeds in world axes, as car 1's
// does; shaft 0 is the crank, turned by a torque about its own axis every step.
struct SpinShafts : Component {
  std::vector<Shaft>* shafts = nullptr;
  RigidbodyImpl* car = nullptr;
  float speed = 100;
  void onFrame() override {
    for (size_t i = 1; i < shafts->size(); ++i) {
      Vec3 axis = car->node().right();
      (*shafts)[i].body->setAngularVelocity(car->angularVelocity() + axis * (speed * (i % 2 ? -1.0f : 1.0f)));
    }
  }
  void onPhysicsStep() override { (*shafts)[0].body->addRelativeTorque({2, 0, 0}); }
};

// A 1,200 kg car carrying a crank and eight 4 kg shafts on hinges, driven
// over the bumps and braked, at 0.2×, 1× and 2× the default step.
TEST(Joint, HingedShaftsStayOnTheirMountsOnADrivingCar) {
  for (bool mounted : {false, true}) {
    for (float dt : {0.004f, 0.02f, 0.04f}) {
      SCOPED_TRACE(std::string(mounted ? "mounted" : "solver") + " hinges, step " + std::to_string(dt));
      test::Headless h;
      h.engine.time().fixedDeltaTime = dt;
      test::buildTestTrack(h);
      test::TestCar car = test::buildTestCar(h, {test::TestTrack::bumpsX, 0, 0});
      std::vector<Shaft> shafts = mountShafts(h, car, mounted, 9, 4);
      auto& spin = car.object->addComponent<SpinShafts>();
      spin.shafts = &shafts;
      spin.car = car.body;
      car.drive(500);
      float worst = 0;
      for (int f = 0; f < 240; ++f) {
        if (f == 180) {
          car.drive(0);
          car.brake(3000);
        }
        h.frames(1, 1.0f / 60);
        for (const Shaft& s : shafts)
          worst = std::max(worst,
                           distance(s.body->node().position(), car.object->node().transformPoint(s.mount)));
      }
      EXPECT_LT(worst, mounted ? 1e-4f : 0.01f);
      EXPECT_GT(car.object->node().up().y, 0.95f);
      EXPECT_GT(car.position().z, 8.0f);  // it drove over the bumps
      EXPECT_EQ(h.errors(), 0);
      // Each shaft turns about its axis at the speed written, relative to the car;
      // the crank has spun up under its torque to its maximum.
      auto about = [&](const Shaft& s) {
        return dot(s.body->angularVelocity() - car.body->angularVelocity(), car.object->node().right());
      };
      EXPECT_NEAR(about(shafts[2]), 100, mounted ? 1e-3f : 5.0f);
      EXPECT_GT(about(shafts[0]), 100);
      EXPECT_LE(shafts[0].body->angularVelocity().length(), 150 + 1e-3f);
    }
  }
}

TEST(Joint, AMountedSpinnerKeepsOnlyTheTurnAboutItsAxis) {
  test::Headless h;
  test::buildTestTrack(h);
  test::TestCar car = test::buildTestCar(h, {0, 0, 0}, 90);  // car's right is world -z
  std::vector<Shaft> shafts = mountShafts(h, car, true, 1, 5);
  RigidbodyImpl& s = *shafts[0].body;
  h.seconds(1, 0.02f);
  s.setAngularVelocity({30, 0, -40});
  EXPECT_NEAR(s.angularVelocity().z, -40, 1e-3f);
  EXPECT_NEAR(s.angularVelocity().x, 0, 1e-3f);
  // Held to its maximum by the step.
  s.setAngularVelocity({0, 0, -400});
  h.frames(1, 0.02f);
  EXPECT_NEAR(s.angularVelocity().z, -150, 1e-3f);
  // An angular impulse about its own x axis turns it by J / I about that axis
  // (a solid cylinder of 5 kg and 6 cm radius: I = m·r²/2).
  s.setAngularVelocity({});
  s.addRelativeTorque({0.09f, 0, 0}, ForceMode::Impulse);
  EXPECT_NEAR(-s.angularVelocity().z, 0.09f / (0.5f * 5 * 0.06f * 0.06f), 0.1f);
  // A continuous torque of the same size gives the step length times that.
  s.setAngularVelocity({});
  s.angularDrag = 0;
  s.addRelativeTorque({0.09f, 0, 0});
  h.frames(1, 0.02f);
  EXPECT_NEAR(-s.angularVelocity().z, 0.02f * 0.09f / (0.5f * 5 * 0.06f * 0.06f), 2e-3f);
  // Carried along when the car is moved.
  car.object->node().setPosition(car.position() + Vec3{5, 1, 0});
  h.frames(1, 0.02f);
  EXPECT_LT(distance(s.node().position(), car.object->node().transformPoint(shafts[0].mount)), 1e-4f);
  // Moved on its carrier by a component (a dog set sliding along its shaft), it stays where it was put.
  const Vec3 slid = shafts[0].mount + Vec3{0.04f, 0, 0};
  s.node().setLocalPosition(slid);
  h.frames(2, 0.02f);
  EXPECT_LT(distance(s.node().position(), car.object->node().transformPoint(slid)), 1e-4f);
}

TEST(Joint, SliderTravelsAlongItsAxisWithinLimitsAndFixedHolds) {
  test::Headless h;
  SceneObject& a = h.object("slider", {0, 5, 0});
  a.addComponent<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
  a.addComponent<RigidbodyImpl>().mass = 2;
  auto& slide = a.addComponent<SliderJoint>();
  slide.axis = Vec3::up();
  slide.lowerLimit = -1;
  slide.upperLimit = 1;
  SceneObject& b = h.object("fixed", {3, 5, 0});
  b.addComponent<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
  b.addComponent<RigidbodyImpl>().mass = 2;
  b.addComponent<FixedJoint>();
  a.getComponent<RigidbodyImpl>()->setVelocity({1, 0, 0});  // across the axis: held
  h.seconds(2, 0.02f);
  EXPECT_NEAR(a.node().position().y, 4, 0.02f);
  EXPECT_NEAR(a.node().position().x, 0, 0.02f);
  EXPECT_NEAR(b.node().position().y, 5, 0.01f);
}

TEST(Joint, SetUpFaultsAreReportedOnceAndTheRestRuns) {
  test::Headless h;
  SceneObject& shaft = h.object("shaft", {0, 5, 0});
  shaft.addComponent<RigidbodyImpl>();
  shaft.addComponent<HingeJoint>().mounted = true;  // nothing to carry it
  SceneObject& loose = h.object("loose wheel", {3, 1, 0});
  loose.addComponent<WheelImpl>();
  h.seconds(1, 0.02f);
  EXPECT_EQ(h.errors(), 2) << h.allLog();
  EXPECT_NE(h.allLog().find("HingeJoint on 'shaft' is mounted but has no connected body"), std::string::npos);
  EXPECT_NE(h.allLog().find("PhysicsWheel on 'loose wheel' has no Rigidbody"), std::string::npos);
  EXPECT_FALSE(loose.getComponent<WheelImpl>()->isGrounded());
  EXPECT_NEAR(shaft.node().position().y, 5, 1e-3f);  // hinged to the world instead
}

}  // namespace
}  // namespace cm
