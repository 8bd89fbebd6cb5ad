#include <gtest/gtest.h>

#include <cstring>

#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody_impl.h"
#include "support/headless.h"

namespace cm {
namespace {

RigidbodyImpl& ball(test::Headless& h, Vec3 pos, float mass = 1, float radius = 0.5f) {
  SceneObject& o = h.object("ball", pos);
  o.addComponent<SphereCollider>().radius = radius;
  auto& rb = o.addComponent<RigidbodyImpl>();
  rb.mass = mass;
  rb.angularDrag = 0;
  return rb;
}

void ground(test::Headless& h) {
  SceneObject& g = h.object("ground", {0, -0.5f, 0});
  g.addComponent<BoxCollider>().size = {50, 1, 50};
}

TEST(Rigidbody, FallsUnderGravityAndRestsOnTheGround) {
  test::Headless h;
  ground(h);
  auto& rb = ball(h, {0, 5, 0});
  h.seconds(0.5f, 0.02f);
  // Free fall: 5 − ½·g·t² (the step integration falls a little further).
  EXPECT_NEAR(rb.node().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.06f);
  h.seconds(3, 0.02f);
  EXPECT_NEAR(rb.node().position().y, 0.5f, 0.01f);
  EXPECT_LT(rb.velocity().length(), 0.01f);
}

TEST(Rigidbody, GravityOffAndKinematicBodiesStayPut) {
  test::Headless h;
  auto& floating = ball(h, {0, 5, 0});
  floating.useGravity = false;
  auto& kinematic = ball(h, {3, 5, 0});
  kinematic.isKinematic = true;
  h.seconds(1, 0.02f);
  EXPECT_EQ(floating.node().position().y, 5);
  EXPECT_EQ(kinematic.node().position().y, 5);
}

TEST(Rigidbody, MovingTheNodeMovesTheBody) {
  test::Headless h;
  ground(h);
  auto& rb = ball(h, {0, 0.5f, 0});
  h.seconds(0.5f, 0.02f);
  rb.node().setPosition({2, 3, 0});  // a reset that lifts the body
  h.frames(1, 0.02f);
  EXPECT_NEAR(rb.node().position().x, 2, 1e-4f);
  EXPECT_GT(rb.node().position().y, 2.9f);
  h.seconds(2, 0.02f);
  EXPECT_NEAR(rb.node().position().y, 0.5f, 0.01f);
}

TEST(Rigidbody, AngularVelocityWriteReplacesAndIsHeldToTheMaximum) {
  test::Headless h;
  auto& rb = ball(h, {0, 5, 0});
  rb.useGravity = false;
  rb.maxAngularVelocity = 100;
  rb.setAngularVelocity({0, 0, 30});
  rb.setAngularVelocity({0, 40, 0});
  EXPECT_EQ(rb.angularVelocity(), Vec3(0, 40, 0));
  h.frames(1, 0.02f);
  EXPECT_NEAR(rb.angularVelocity().y, 40, 1e-3f);
  rb.setAngularVelocity({300, 0, 400});
  h.frames(1, 0.02f);
  EXPECT_NEAR(rb.angularVelocity().length(), 100, 1e-3f);
  EXPECT_NEAR(rb.angularVelocity().x / rb.angularVelocity().z, 0.75f, 1e-4f);
}

// A continuous torque T over one step of dt and an impulse of the same size
// give Δω = T·dt/I and T/I, both about the body's own axes.
TEST(Rigidbody, ContinuousTorqueAndImpulseDifferByTheStepLength) {
  for (float dt : {0.004f, 0.02f, 0.04f}) {
    SCOPED_TRACE(dt);
    test::Headless h;
    h.engine.time().fixedDeltaTime = dt;
    auto& a = ball(h, {0, 0, 0}, 2, 0.5f);  // I = 0.4·m·r² = 0.2 kg·m²
    auto& b = ball(h, {5, 0, 0}, 2, 0.5f);
    for (RigidbodyImpl* rb : {&a, &b}) {
      rb->useGravity = false;
      rb->maxAngularVelocity = 1000;
      rb->node().setRotation(Quat::angleAxis(90, Vec3::up()));  // own z is world x
    }
    h.frames(1, dt);
    a.addRelativeTorque({0, 0, 1}, ForceMode::Force);
    b.addRelativeTorque({0, 0, 1}, ForceMode::Impulse);
    EXPECT_NEAR(b.angularVelocity().x, 5, 1e-4f);  // at once
    h.frames(1, dt);
    EXPECT_NEAR(a.angularVelocity().x, 5 * dt, 1e-4f);
    EXPECT_NEAR(b.angularVelocity().x, 5, 1e-4f);
    EXPECT_NEAR(a.angularVelocity().z, 0, 1e-6f);
  }
}

TEST(Rigidbody, CentreOfMassMovesWithColliderLayoutAndCanBeSet) {
  test::Headless h;
  SceneObject& o = h.object("bar");
  auto& box = o.addComponent<BoxCollider>();
  box.size = {2, 0.2f, 0.2f};
  box.center = {1, 0, 0};
  auto& rb = o.addComponent<RigidbodyImpl>();
  rb.mass = 3;
  EXPECT_NEAR(rb.centerOfMass().x, 1, 1e-5f);
  // About its own centre a 2 m bar of 3 kg has I = m·l²/12 = 1 across its length.
  rb.useGravity = false;
  rb.maxAngularVelocity = 100;
  h.frames(1, 0.02f);
  // Along it (x), I = m·(0.2² + 0.2²)/12; across it (y, z), I = m·(2² + 0.2²)/12.
  const Vec3 axes[] = {Vec3::right(), Vec3::up(), Vec3::forward()};
  const float inertia[] = {3 * (0.04f + 0.04f) / 12, 3 * (4 + 0.04f) / 12, 3 * (4 + 0.04f) / 12};
  for (int i = 0; i < 3; ++i) {
    rb.setAngularVelocity({});
    rb.addTorque(axes[i] * 0.1f, ForceMode::Impulse);
    EXPECT_NEAR(dot(rb.angularVelocity(), axes[i]), 0.1f / inertia[i], 1e-3f / inertia[i]) << "axis " << i;
  }
  rb.setAngularVelocity({});
  rb.addTorque({0, 1, 0}, ForceMode::Impulse);
  EXPECT_NEAR(rb.angularVelocity().y, 1.0f / (3 * (4 + 0.04f) / 12), 1e-3f);
  // About the end the same bar has I = m·l²/3 + ... : the set centre of mass recalculates it.
  rb.setAngularVelocity({});
  rb.setCenterOfMass({0, 0, 0});
  rb.resetInertiaTensor();
  rb.addTorque({0, 1, 0}, ForceMode::Impulse);
  EXPECT_NEAR(rb.angularVelocity().y, 1.0f / (3 * (4 + 0.04f) / 12 + 3 * 1.0f), 1e-3f);
}

TEST(Rigidbody, SameInputsGiveTheSameTrajectoryBitForBit) {
  auto run = [] {
    test::Headless h;
    ground(h);
    std::vector<float> out;
    for (int i = 0; i < 5; ++i) {
      auto& rb = ball(h, {i * 0.3f, 1.0f + i * 1.1f, 0.1f * i}, 1 + i);
      rb.setAngularVelocity({1, 2, 3});
    }
    for (int f = 0; f < 200; ++f) {
      h.frames(1, 0.02f);
      for (const auto& c : h.engine.scene().components())
        if (auto* rb = dynamic_cast<RigidbodyImpl*>(c)) {
          Vec3 p = rb->node().position();
          out.insert(out.end(), {p.x, p.y, p.z});
        }
    }
    return out;
  };
  std::vector<float> a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
}

}  // namespace
}  // namespace cm
