// Joints between the body on the joint's object and `connectedBody` (or the
// fixed world when empty). Anchor and axis are in the joint object's node frame.
//
// Solver settings for drivetrains (a ~1,200 kg car body carrying shafts of a
// few kilograms): the world runs internal steps of at most 1/50 s, the
// sequential-impulse solver does `PhysicsWorld::solverIterations` iterations
// with split impulse, and joined bodies never collide with each other. A
// shaft that only turns about its axis is cheaper and exact as a mounted
// hinge (`mounted` = true): see RigidbodyImpl.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/physics.h"
#include "platform/reflect.h"

namespace cm {

class PhysicsWorld;
class RigidbodyImpl;

class JointImpl : public Component {
 public:
  ~JointImpl() override;
  Ref<Rigidbody> connectedBody;
  Vec3 anchor;                // node frame of this object
  Vec3 axis = Vec3::right();  // node frame of this object

  void onEnable() override;
  void onDisable() override;

  // ---- engine side ----
  // Builds the Bullet constraint between a (this object's body) and b (nullptr: the world).
  virtual std::unique_ptr<btTypedConstraint> makeConstraint(RigidbodyImpl& a, RigidbodyImpl* b) const = 0;
  RigidbodyImpl* body() const;       // the body on this object, if any
  RigidbodyImpl* connected() const;  // the connected body, if any
  PhysicsWorld* world = nullptr;
  bool reported = false;  // a set-up fault was logged (PhysicsWorld::reportOnce)
  std::unique_ptr<btTypedConstraint> constraint;
};

// Rotation about `axis` through `anchor`, optionally limited (degrees, lower < upper).
class HingeJoint : public JointImpl {
 public:
  bool mounted = false;  // carried kinematically by the connected body; see RigidbodyImpl
  bool useLimits = false;
  float lowerLimit = 0;
  float upperLimit = 0;
  static void describe(TypeBuilder<HingeJoint>& t);
  std::unique_ptr<btTypedConstraint> makeConstraint(RigidbodyImpl& a, RigidbodyImpl* b) const override;
};

// Translation along `axis`, no rotation; travel limits in m when lower < upper.
class SliderJoint : public JointImpl {
 public:
  float lowerLimit = 0;
  float upperLimit = 0;
  static void describe(TypeBuilder<SliderJoint>& t);
  std::unique_ptr<btTypedConstraint> makeConstraint(RigidbodyImpl& a, RigidbodyImpl* b) const override;
};

class FixedJoint : public JointImpl {
 public:
  static void describe(TypeBuilder<FixedJoint>& t);
  std::unique_ptr<btTypedConstraint> makeConstraint(RigidbodyImpl& a, RigidbodyImpl* b) const override;
};

}  // namespace cm
