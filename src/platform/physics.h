// What the components see of physics: rigid bodies, colliders and physics
// wheels. The engine implements them on Bullet (engine/physics/) and
// registers the concrete types under these names ("Rigidbody", "PhysicsWheel",
// "BoxCollider", ...), so scene data and Ref<> fields use the names here.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace cm {

template <class S>
class StructBuilder;

enum class ForceMode {
  Force = 0,    // continuous: integrated over the physics step (N or N·m)
  Impulse = 1,  // applied at once, not scaled by the step (N·s or N·m·s)
};

class Rigidbody : public Component {
 public:
  // Scene data.
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  float maxAngularVelocity = 7;  // rad/s, enforced after every internal step

  // Velocities in world axes; a write replaces the value at once.
  virtual Vec3 velocity() const = 0;
  virtual void setVelocity(Vec3 v) = 0;
  virtual Vec3 angularVelocity() const = 0;  // rad/s
  virtual void setAngularVelocity(Vec3 w) = 0;
  virtual void setMaxAngularVelocity(float w) = 0;
  // Torque in the body's own axes / in world axes.
  virtual void addRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force) = 0;
  virtual void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force) = 0;
  virtual void addForce(Vec3 force, ForceMode mode = ForceMode::Force) = 0;
  virtual void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force) = 0;
  // Centre of mass in the body's local space; setting it recalculates the inertia.
  virtual Vec3 centerOfMass() const = 0;
  virtual void setCenterOfMass(Vec3 local) = 0;
  virtual void resetInertiaTensor() = 0;
  // Moves the body (and its node) at once, e.g. a reset that lifts the car.
  virtual void teleport(Vec3 position, Quat rotation) = 0;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center;  // local offset of the shape
  // The collider's tag is its object's tag ("piston").
  const std::string& colliderTag() const;
  // The rigid body this collider moves with, if any (on its object or a parent).
  virtual Ref<Rigidbody> attachedRigidbody() const = 0;
};

// Piecewise friction curve: (0,0) -> (extremumSlip, extremumValue) ->
// (asymptoteSlip, asymptoteValue), flat beyond, all values times stiffness.
struct FrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;
  bool operator==(const FrictionCurve&) const = default;
  static void describe(StructBuilder<FrictionCurve>& t);
};

// Ground contact of a physics wheel.
//
// Slips are sliding speeds of the contact patch over the ground, m/s:
//   forwardSlip  = ω·radius − v_forward: > 0 wheelspin (tyre surface faster
//                  than the road), < 0 a braking slide; a locked wheel moving
//                  at v reads −v; a rolling tyre reads ~0.
//   sidewaysSlip = sideways speed of the contact patch, > 0 towards the
//                  wheel's right; ~0 while the tyre holds.
// |slip| >= 0.6 is a skid. The friction curves' slips use the same units.
struct WheelHit {
  Vec3 point;        // contact point on the ground, world
  Vec3 normal;       // ground normal
  Vec3 forwardDir;   // rolling direction on the ground (steer applied)
  Vec3 sidewaysDir;  // wheel's right on the ground
  float force = 0;   // suspension force, N
  float forwardSlip = 0;
  float sidewaysSlip = 0;
  Ref<Collider> collider;
};

class PhysicsWheel : public Component {
 public:
  // Scene data.
  float radius = 0.35f;
  float mass = 20;
  float suspensionDistance = 0.2f;  // m of travel
  float forceAppPointDistance = 0;  // m above the contact where forces act
  Vec3 center;                      // strut top in the wheel's node frame; the strut runs down its -y
  float spring = 35000;             // N/m
  float damper = 4500;              // N·s/m
  float targetPosition = 0.5f;      // rest point along the travel, 0 = fully extended
  FrictionCurve forwardFriction;
  FrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

  // Inputs, kept until written again.
  float motorTorque = 0;  // N·m, positive drives forward
  float brakeTorque = 0;  // N·m, >= 0
  float steerAngle = 0;   // degrees about the car's up axis, positive to the right

  // Wheel speed, revolutions per minute (ω·60/2π), positive rolling forward.
  virtual float rpm() const = 0;
  virtual bool isGrounded() const = 0;
  // Fills `hit` and returns true while the wheel touches the ground.
  virtual bool getGroundHit(WheelHit& hit) const = 0;
  // World pose of the wheel model: suspension travel, steer and spin applied.
  virtual void getWorldPose(Vec3& position, Quat& rotation) const = 0;
  virtual Ref<Rigidbody> attachedRigidbody() const = 0;
};

}  // namespace cm
