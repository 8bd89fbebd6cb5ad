// The physics of one scene: a Bullet world plus our own wheels, kept in step
// with the scene's nodes. Components register themselves when enabled; the
// Bullet side is (re)built lazily before the next step or query.
//
// One engine physics step of dt runs ceil(dt / maxInternalStep) internal
// steps. Each internal step: integrate gravity, continuous forces and drag
// into the velocities; solve the wheels; collision detection and Bullet's
// constraint solver (contacts, joints); clamp each body's angular speed to its
// maximum; integrate poses; carry mounted spinners. After the last one, poses
// go back to the nodes and trigger entries are delivered.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene_system.h"
#include "platform/math.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btVector3;

namespace cm {

class Component;
class ColliderImpl;
class RigidbodyImpl;
class WheelImpl;
class JointImpl;
struct RayResult;
class BulletWorld;
struct BulletParts;

struct RayHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  const btCollisionObject* object = nullptr;
  ColliderImpl* collider = nullptr;
};

class PhysicsWorld : public SceneSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The physics world of the scene the component lives in, created on first use.
  static PhysicsWorld& of(Component& c);

  void simulatePhysics(Engine& engine, float dt) override;

  // Settings.
  Vec3 gravity{0, -9.81f, 0};
  float maxInternalStep = 0.02f;  // s
  int solverIterations = 20;      // Bullet's contact and joint solver
  int wheelIterations = 8;        // wheel grip solver, at most
  float wheelTolerance = 1e-4f;   // m/s: its sweeps stop once no impulse changes a velocity by more

  // Registration (from the components' enable and disable hooks).
  void add(RigidbodyImpl& b);
  void remove(RigidbodyImpl& b);
  void add(ColliderImpl& c);
  void remove(ColliderImpl& c);
  void add(WheelImpl& w);
  void remove(WheelImpl& w);
  void add(JointImpl& j);
  void remove(JointImpl& j);
  void markDirty() { dirty_ = true; }
  // Builds what changed since the last build; queries call it.
  void flush();
  // Logs a set-up fault of a component once: "<type> on '<object>' <what>".
  static void reportOnce(Component& c, bool& reported, const std::string& what);

  // Closest hit along a segment, skipping every body of `skipAssembly` (-1: none) and triggers.
  bool raycast(const btVector3& from, const btVector3& to, int skipAssembly, RayHit& out) const;
  // The same for several rays close together, with one broadphase query;
  // out[i] is ray i's hit, its object empty for a miss.
  void raycasts(const btVector3* from, const btVector3* to, int count, int skipAssembly, RayHit* out) const;

  btDiscreteDynamicsWorld& bullet();
  const std::vector<RigidbodyImpl*>& bodies() const { return bodies_; }
  // Grip-solver sweeps made so far, over all cars.
  long wheelSweeps() const { return wheelSweeps_; }

 private:
  void rebuild();
  void buildBody(RigidbodyImpl& b);
  void buildStatic(ColliderImpl& c);
  void buildJoints();
  void syncFromNodes(float dt);
  void internalStep(float h);
  void integrateVelocities(float h);
  void integratePoses(float h);
  void carrySpinners(float h);
  void placeTriggers();
  void syncToNodes();
  void deliverTriggerEntries(Engine& engine);
  void solveWheels(float h);
  void dropTriggerPairs(const ColliderImpl* c);

  std::unique_ptr<BulletParts> parts_;
  std::vector<RigidbodyImpl*> bodies_;      // registration order
  std::vector<RigidbodyImpl*> writeOrder_;  // parents first
  std::vector<RigidbodyImpl*> spinners_;    // carriers first
  std::vector<ColliderImpl*> colliders_;
  std::vector<WheelImpl*> wheels_;
  std::vector<JointImpl*> joints_;
  std::vector<std::pair<RigidbodyImpl*, std::vector<WheelImpl*>>> wheelGroups_;  // wheels by carrying body
  long wheelSweeps_ = 0;
  RayHit hitOf(const btVector3& from, const btVector3& to, const RayResult& r) const;
  mutable std::vector<RayResult> rayResults_;                 // scratch of raycasts()
  mutable std::vector<const btCollisionObject*> rayObjects_;  // scratch of raycasts()
  bool dirty_ = false;
  // Trigger pairs overlapping after the last step: (trigger, other).
  std::set<std::pair<ColliderImpl*, ColliderImpl*>> overlaps_;
};

}  // namespace cm
