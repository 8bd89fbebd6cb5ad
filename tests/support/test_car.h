// A four-wheeled test car on physics wheels: a 1,200 kg box body with its
// centre of mass at the node origin (the strut tops' height), wheels 0 and 1
// in front (steered), 2 and 3 at the rear (driven). Tests of other subsystems
// use it as a real car to read wheels from.
#pragma once

#include <array>

#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody_impl.h"
#include "engine/physics/wheel_impl.h"
#include "support/headless.h"

namespace cm::test {

struct TestCarSetup {
  float mass = 1200;  // kg
  Vec3 bodySize{1.7f, 0.4f, 4.0f};
  float wheelbase = 2.6f;  // m
  float track = 1.6f;      // m
  float radius = 0.35f;    // m
  float wheelMass = 20;    // kg
  float suspensionDistance = 0.25f;
  float spring = 35000;  // N/m
  float damper = 4500;   // N·s/m
  float targetPosition = 0.3f;
  FrictionCurve forwardFriction{};  // platform defaults: peak 1.0, sliding 0.5
  FrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
};

struct TestCar {
  SceneObject* object = nullptr;
  RigidbodyImpl* body = nullptr;
  std::array<WheelImpl*, 4> wheels{};  // front left, front right, rear left, rear right
  TestCarSetup setup;

  void drive(float torque) const {
    wheels[2]->motorTorque = torque;
    wheels[3]->motorTorque = torque;
  }
  void brake(float torque) const {
    for (WheelImpl* w : wheels) w->brakeTorque = torque;
  }
  void steer(float degrees) const {
    wheels[0]->steerAngle = degrees;
    wheels[1]->steerAngle = degrees;
  }
  Vec3 position() const { return object->node().position(); }
  // Speed along the car's forward axis, m/s.
  float forwardSpeed() const { return dot(body->velocity(), object->node().forward()); }
  // Node height above flat ground at which the wheels just touch with the suspension fully extended.
  float touchHeight() const { return setup.radius + setup.suspensionDistance; }
};

// Places the car with its wheels just touching the ground below `position`
// (the node's height is raised by touchHeight()), facing `headingDegrees`
// about up, optionally tilted `pitchDegrees` about its right axis (nose up < 0).
inline TestCar buildTestCar(Headless& h, Vec3 position, float headingDegrees = 0,
                            const TestCarSetup& setup = {}, float pitchDegrees = 0) {
  TestCar car;
  car.setup = setup;
  Quat rot = Quat::angleAxis(headingDegrees, Vec3::up()) * Quat::angleAxis(pitchDegrees, Vec3::right());
  SceneObject& o = h.object("test car", position + rot * Vec3{0, car.touchHeight(), 0});
  o.node().setRotation(rot);
  auto& box = o.addComponent<BoxCollider>();
  box.size = setup.bodySize;
  box.center = {0, setup.bodySize.y * 0.5f, 0};
  auto& rb = o.addComponent<RigidbodyImpl>();
  rb.mass = setup.mass;
  rb.angularDrag = 0.05f;
  rb.setCenterOfMass({0, 0, 0});
  car.object = &o;
  car.body = &rb;
  const char* names[4] = {"wheel front left", "wheel front right", "wheel rear left", "wheel rear right"};
  for (int i = 0; i < 4; ++i) {
    SceneObject& wo = h.object(names[i]);
    wo.node().setParent(&o.node(), false);
    wo.node().setLocalPosition(
        {(i % 2 == 0 ? -0.5f : 0.5f) * setup.track, 0, (i < 2 ? 0.5f : -0.5f) * setup.wheelbase});
    auto& w = wo.addComponent<WheelImpl>();
    w.radius = setup.radius;
    w.mass = setup.wheelMass;
    w.suspensionDistance = setup.suspensionDistance;
    w.spring = setup.spring;
    w.damper = setup.damper;
    w.targetPosition = setup.targetPosition;
    w.forwardFriction = setup.forwardFriction;
    w.sidewaysFriction = setup.sidewaysFriction;
    car.wheels[i] = &w;
  }
  return car;
}

}  // namespace cm::test
