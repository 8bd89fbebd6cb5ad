// The physics wheel: a ray-cast suspension on the car's body, a wheel that
// spins with its own inertia, and grip as impulse-capped velocity constraints.
//
// Geometry. The strut top is the wheel node's point `center` (node frame); the
// strut points down the node's -y, the wheel rolls along the node's +z (turned
// by `steerAngle` about the node's up axis) and spins about its right axis.
// A ray from the strut top over `suspensionDistance` + `radius` finds the
// ground; the owning body and everything joined to it are skipped.
//
// Suspension. Compression c runs from 0 (fully extended) to
// `suspensionDistance`; the spring pushes with `spring` × (c − `targetPosition`
// × `suspensionDistance`) plus `damper` × compression speed, never pulls, and
// acts at the contact along the ground normal, `forceAppPointDistance` above
// the contact. It is solved as a soft constraint (implicit spring and damper),
// so the static compression under a load F is exactly F / `spring` beyond the
// target point. A hard stop holds the wheel at full compression.
//
// Spin. ω (rad/s, positive rolling forward; rpm = ω·60/2π) changes with the
// motor torque (N·m), the tyre's longitudinal impulse times the radius, and
// the brake, an impulse of at most `brakeTorque` × dt that drives ω towards 0
// and so never reverses it. Inertia: a disc, 0.5 × `mass` × `radius`².
//
// Grip. Per internal step, a few Gauss-Seidel iterations make the contact
// patch roll (ω·r = v_forward) and stop it sliding sideways (v_side = 0),
// each impulse capped at μ × (suspension impulse). μ is the friction curve's
// extremum value while the tyre holds (|slip| ≤ extremum slip) and the curve's
// value at the last step's slip while it slides, times its stiffness.
//
// Slip, in m/s, read after each internal step:
//   forwardSlip  = ω·r − v_forward: > 0 wheelspin (tyre faster than the road),
//                  < 0 braking slide; a locked wheel at v m/s reads −v.
//   sidewaysSlip = v_side: sideways speed of the contact patch, > 0 to the right.
// A tyre that holds reads ~0; |slip| ≥ 0.6 is a skid.
#pragma once

#include <LinearMath/btTransform.h>

#include "platform/physics.h"
#include "platform/reflect.h"

class btCollisionObject;

namespace cm {

class PhysicsWorld;
class RigidbodyImpl;

class WheelImpl : public PhysicsWheel {
 public:
  ~WheelImpl() override;
  static void describe(TypeBuilder<WheelImpl>& t);

  float rpm() const override;
  bool isGrounded() const override { return grounded; }
  bool getGroundHit(WheelHit& hit) const override;
  void getWorldPose(Vec3& position, Quat& rotation) const override;
  Ref<Rigidbody> attachedRigidbody() const override;

  void onEnable() override;
  void onDisable() override;
  // The strut (green), the wheel (white) and, on the ground, the contact and its normal (red).
  void onDrawSelected(DebugDraw& draw) override;

  // ---- engine side ----
  float inertia() const { return 0.5f * mass * radius * radius; }
  // The wheel node's frame as the simulation carries it.
  btTransform mountPose() const;

  PhysicsWorld* world = nullptr;
  bool reported = false;  // a set-up fault was logged (PhysicsWorld::reportOnce)
  RigidbodyImpl* owner = nullptr;
  btTransform mountInBody = btTransform::getIdentity();  // wheel node frame in the owner's node frame

  float omega = 0;      // rad/s
  float spinAngle = 0;  // rad
  float length = 0;     // current suspension length, strut top to wheel centre
  bool grounded = false;
  WheelHit hit;
  const btCollisionObject* ground = nullptr;
  // Warm start of the solver, impulses of the last step (N·s).
  float suspensionImpulse = 0, stopImpulse = 0, forwardImpulse = 0, sideImpulse = 0, brakeImpulse = 0;
  float lastStep = 0;
};

}  // namespace cm
