// The rigid body component on Bullet. Its Bullet body sits at the centre of
// mass in the principal axes of inertia; `nodeToBody` maps the node's frame
// to that frame. The world integrates forces, gravity and drag itself (so that
// wheels and joints see them within the same step) and enforces the maximum
// angular velocity after every internal step.
//
// A body whose object also has a HingeJoint with `mounted` set is a mounted
// spinner: it is carried exactly by the connected body and turns about the
// hinge axis with a stored angular speed. It costs no solver work, exerts no
// reaction on its carrier, and still answers the whole Rigidbody interface:
// a velocity write keeps the part along the hinge axis (relative to the
// carrier), torques act about the axis through its inertia about that axis.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics.h"
#include "platform/reflect.h"

namespace cm {

class PhysicsWorld;
class ColliderImpl;

class RigidbodyImpl : public Rigidbody {
 public:
  RigidbodyImpl();
  ~RigidbodyImpl() override;
  static void describe(TypeBuilder<RigidbodyImpl>& t);

  Vec3 velocity() const override;
  void setVelocity(Vec3 v) override;
  Vec3 angularVelocity() const override;
  void setAngularVelocity(Vec3 w) override;
  void setMaxAngularVelocity(float w) override { maxAngularVelocity = w; }
  void addRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force) override;
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force) override;
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force) override;
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force) override;
  Vec3 centerOfMass() const override;
  void setCenterOfMass(Vec3 local) override;
  void resetInertiaTensor() override;
  void teleport(Vec3 position, Quat rotation) override;

  void onEnable() override;
  void onDisable() override;

  // ---- engine side ----
  // World pose of the body's node as the simulation has it.
  btTransform nodePose() const;
  // Principal moments of inertia (kg·m²) in the body frame.
  Vec3 inertia() const;
  // Velocity of a world point moving with the body.
  btVector3 pointVelocity(const btVector3& worldPoint) const;
  bool isMounted() const { return mount.carrier != nullptr; }
  bool dynamic() const { return !isKinematic && !isMounted(); }

  PhysicsWorld* world = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> shape;
  std::vector<ColliderImpl*> colliders;  // solid colliders in the compound, by child index
  btTransform nodeToBody = btTransform::getIdentity();
  Vec3 comLocal;  // centre of mass in the node's frame
  bool customCom = false;
  Vec3 principalInertia{1, 1, 1};  // kg·m², body frame
  float builtMass = -1;            // mass the Bullet body was built with
  bool builtKinematic = false;
  // Continuous forces and torques (world axes) gathered for the next step.
  btVector3 force{0, 0, 0}, torque{0, 0, 0};
  // The node pose last written by or read into the simulation; a different
  // node pose at the next step means someone moved the node.
  Vec3 syncedPosition;
  Quat syncedRotation;
  bool synced = false;
  int depth = 0;      // node depth, for writing poses parents first
  int assembly = -1;  // bodies joined by joints share one; they never collide with each other

  struct Mount {
    RigidbodyImpl* carrier = nullptr;
    btTransform relative = btTransform::getIdentity();  // node frame in the carrier's node frame at angle 0
    btVector3 anchor{0, 0, 0};                          // in the node frame
    btVector3 axis{1, 0, 0};                            // unit, node frame
    float angle = 0;                                    // rad
    float spin = 0;                                     // rad/s about the axis
    float axisInertia = 1;                              // kg·m² about the axis
    float torque = 0;                                   // continuous torque about the axis for the next step
  } mount;
  btTransform mountedPose() const;     // node pose of a mounted spinner from its carrier
  btVector3 mountedAxisWorld() const;  // its hinge axis in world axes (cheaper than the whole pose)
};

}  // namespace cm
