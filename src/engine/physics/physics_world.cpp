#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "engine/engine.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/colliders.h"
#include "engine/physics/joints.h"
#include "engine/physics/ray_cast.h"
#include "engine/physics/rigidbody_impl.h"
#include "engine/physics/wheel_impl.h"
#include "engine/physics/wheel_solver.h"
#include "platform/scene_object.h"

namespace cm {

namespace {

// What a collision object stands for, kept in its user index 2.
enum Kind : int { kDynamic = 0, kStatic = 1, kKinematic = 2, kTrigger = 4, kColliderObject = 8 };

int kindOf(const btCollisionObject* o) {
  return o->getUserIndex2();
}
bool isTrigger(const btCollisionObject* o) {
  return (kindOf(o) & kTrigger) != 0;
}
bool isDynamicObject(const btCollisionObject* o) {
  return (kindOf(o) & (kStatic | kKinematic | kTrigger)) == 0;
}

// Pairs that never need a narrow phase: two non-dynamic objects, two triggers,
// a trigger and static ground, and two parts of one jointed assembly.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const bool ta = isTrigger(a), tb = isTrigger(b);
    if (ta && tb) return false;
    if (ta || tb) {
      const btCollisionObject* other = ta ? b : a;
      return (kindOf(other) & kStatic) == 0;
    }
    if (!isDynamicObject(a) && !isDynamicObject(b)) return false;
    return a->getUserIndex() < 0 || a->getUserIndex() != b->getUserIndex();
  }
};

// Exposes the parts of Bullet's step that the world runs in its own order.
class StepWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void detectAndSolve(float h) {
    m_dispatchInfo.m_timeStep = h;
    m_dispatchInfo.m_stepCount = 0;
    performDiscreteCollisionDetection();
    calculateSimulationIslands();
    getSolverInfo().m_timeStep = h;
    solveConstraints(getSolverInfo());
  }
};

int depthOf(const Node& n) {
  int d = 0;
  for (const Node* p = n.parent(); p; p = p->parent()) ++d;
  return d;
}

btTransform nodeWorld(const Node& n) {
  return toBt(n.position(), n.rotation());
}

ColliderImpl* colliderOf(const btCollisionObject* o, int child) {
  if (kindOf(o) & kColliderObject) return static_cast<ColliderImpl*>(o->getUserPointer());
  auto* b = static_cast<RigidbodyImpl*>(o->getUserPointer());
  if (!b || b->colliders.empty()) return nullptr;
  if (child < 0 || child >= static_cast<int>(b->colliders.size())) child = 0;
  return b->colliders[child];
}

}  // namespace

struct BulletParts {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;
  StepWorld world{&dispatcher, &broadphase, &solver, &config};
  BulletParts() {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0, 0, 0));  // gravity is integrated by PhysicsWorld
    world.setForceUpdateAllAabbs(false);
  }
};

PhysicsWorld::PhysicsWorld() : parts_(std::make_unique<BulletParts>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Components outlive nothing here: the scene releases objects before systems,
  // and each component removes its Bullet objects when it goes.
  auto& w = parts_->world;
  for (JointImpl* j : joints_) {
    if (j->constraint) w.removeConstraint(j->constraint.get());
    j->world = nullptr;
  }
  for (RigidbodyImpl* b : bodies_) {
    if (b->body && b->body->isInWorld()) w.removeRigidBody(b->body.get());
    b->world = nullptr;
  }
  for (ColliderImpl* c : colliders_) {
    if (c->ownObject) w.removeCollisionObject(c->ownObject.get());
    c->world = nullptr;
  }
  for (WheelImpl* wh : wheels_) wh->world = nullptr;
}

PhysicsWorld& PhysicsWorld::of(Component& c) {
  return static_cast<Engine&>(c.world()).ensureSystem<PhysicsWorld>();
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() {
  return parts_->world;
}

// ---- registration ----

template <class T>
static void addOnce(std::vector<T*>& v, T& item) {
  if (std::find(v.begin(), v.end(), &item) == v.end()) v.push_back(&item);
}
template <class T>
static void removeFrom(std::vector<T*>& v, T& item) {
  v.erase(std::remove(v.begin(), v.end(), &item), v.end());
}

void PhysicsWorld::add(RigidbodyImpl& b) {
  addOnce(bodies_, b);
  b.world = this;
  dirty_ = true;
}

void PhysicsWorld::remove(RigidbodyImpl& b) {
  if (b.body && b.body->isInWorld()) bullet().removeRigidBody(b.body.get());
  // Joints and wheels may still point at the Bullet body: drop their constraints now.
  for (JointImpl* j : joints_)
    if (j->constraint && (&j->constraint->getRigidBodyA() == b.body.get() ||
                          &j->constraint->getRigidBodyB() == b.body.get())) {
      bullet().removeConstraint(j->constraint.get());
      j->constraint.reset();
    }
  for (RigidbodyImpl* o : bodies_)
    if (o->mount.carrier == &b) o->mount.carrier = nullptr;
  for (WheelImpl* w : wheels_)
    if (w->owner == &b) w->owner = nullptr;
  wheelGroups_.erase(
      std::remove_if(wheelGroups_.begin(), wheelGroups_.end(), [&](const auto& g) { return g.first == &b; }),
      wheelGroups_.end());
  for (ColliderImpl* c : colliders_)
    if (c->owner == &b) c->owner = nullptr;
  b.colliders.clear();
  removeFrom(bodies_, b);
  removeFrom(writeOrder_, b);
  removeFrom(spinners_, b);
  b.world = nullptr;
  dirty_ = true;
}

void PhysicsWorld::add(ColliderImpl& c) {
  addOnce(colliders_, c);
  c.world = this;
  dirty_ = true;
}

void PhysicsWorld::remove(ColliderImpl& c) {
  if (c.ownObject) bullet().removeCollisionObject(c.ownObject.get());
  c.ownObject.reset();
  if (c.owner) {
    // The owner's compound still holds the shape: rebuild it before the next step.
    auto& list = c.owner->colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
  }
  c.owner = nullptr;
  dropTriggerPairs(&c);
  removeFrom(colliders_, c);
  c.world = nullptr;
  dirty_ = true;
}

void PhysicsWorld::add(WheelImpl& w) {
  addOnce(wheels_, w);
  w.world = this;
  dirty_ = true;
}

void PhysicsWorld::remove(WheelImpl& w) {
  removeFrom(wheels_, w);
  for (auto& g : wheelGroups_) removeFrom(g.second, w);
  w.world = nullptr;
  w.owner = nullptr;
}

void PhysicsWorld::add(JointImpl& j) {
  addOnce(joints_, j);
  j.world = this;
  dirty_ = true;
}

void PhysicsWorld::remove(JointImpl& j) {
  if (j.constraint) bullet().removeConstraint(j.constraint.get());
  j.constraint.reset();
  removeFrom(joints_, j);
  j.world = nullptr;
  dirty_ = true;
}

void PhysicsWorld::dropTriggerPairs(const ColliderImpl* c) {
  for (auto it = overlaps_.begin(); it != overlaps_.end();)
    it = (it->first == c || it->second == c) ? overlaps_.erase(it) : std::next(it);
}

// ---- building ----

void PhysicsWorld::flush() {
  if (dirty_) rebuild();
}

static RigidbodyImpl* findOwner(const Node& start) {
  for (const Node* n = &start; n; n = n->parent())
    for (const auto& comp : n->object().components())
      if (auto* b = dynamic_cast<RigidbodyImpl*>(comp.get()); b && b->alive() && b->world) return b;
  return nullptr;
}

void PhysicsWorld::rebuild() {
  dirty_ = false;
  auto& w = bullet();
  for (JointImpl* j : joints_)
    if (j->constraint) {
      w.removeConstraint(j->constraint.get());
      j->constraint.reset();
    }
  for (RigidbodyImpl* b : bodies_) {
    if (b->body && b->body->isInWorld()) w.removeRigidBody(b->body.get());
    b->colliders.clear();
  }
  for (ColliderImpl* c : colliders_) {
    if (c->ownObject) w.removeCollisionObject(c->ownObject.get());
    c->ownObject.reset();
    c->owner = findOwner(c->node());
    if (c->owner && !c->isTrigger) c->owner->colliders.push_back(c);
  }

  // Mounted hinges make their body a spinner carried by the connected body.
  std::vector<RigidbodyImpl*> previousCarrier;
  for (RigidbodyImpl* b : bodies_) {
    previousCarrier.push_back(b->mount.carrier);
    b->mount.carrier = nullptr;
  }
  for (JointImpl* j : joints_) {
    auto* h = dynamic_cast<HingeJoint*>(j);
    RigidbodyImpl* a = j->body();
    RigidbodyImpl* c = j->connected();
    if (!h || !h->mounted || !a || !c || c == a) continue;
    // A carrier chain must end at a body that moves on its own.
    bool loops = false;
    for (RigidbodyImpl* p = c; p; p = p->mount.carrier) loops |= (p == a);
    if (loops) continue;
    a->mount.carrier = c;
    a->mount.anchor = toBt(j->anchor);
    Vec3 ax = j->axis.sqrLength() > 0 ? j->axis.normalized() : Vec3::right();
    a->mount.axis = toBt(ax);
  }

  // Assemblies: bodies joined by any joint, directly or through others.
  std::vector<int> parent(bodies_.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto indexOf = [&](RigidbodyImpl* b) {
    return static_cast<int>(std::find(bodies_.begin(), bodies_.end(), b) - bodies_.begin());
  };
  std::function<int(int)> root = [&](int i) { return parent[i] == i ? i : parent[i] = root(parent[i]); };
  for (JointImpl* j : joints_) {
    RigidbodyImpl* a = j->body();
    RigidbodyImpl* c = j->connected();
    if (a && c) parent[root(indexOf(a))] = root(indexOf(c));
  }
  for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->assembly = root(static_cast<int>(i));

  for (size_t i = 0; i < bodies_.size(); ++i) {
    RigidbodyImpl* b = bodies_[i];
    buildBody(*b);
    if (b->mount.carrier != previousCarrier[i]) b->mount.spin = 0;
  }
  for (ColliderImpl* c : colliders_) buildStatic(*c);
  buildJoints();

  writeOrder_ = bodies_;
  for (RigidbodyImpl* b : bodies_) b->depth = depthOf(b->node());
  std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                   [](RigidbodyImpl* a, RigidbodyImpl* b) { return a->depth < b->depth; });
  spinners_.clear();
  auto chain = [](RigidbodyImpl* b) {
    int n = 0;
    for (RigidbodyImpl* p = b->mount.carrier; p; p = p->mount.carrier) ++n;
    return n;
  };
  for (RigidbodyImpl* b : bodies_)
    if (b->isMounted()) spinners_.push_back(b);
  std::stable_sort(spinners_.begin(), spinners_.end(),
                   [&](RigidbodyImpl* a, RigidbodyImpl* b) { return chain(a) < chain(b); });
  for (RigidbodyImpl* s : spinners_) {
    btTransform carrierNode = s->mount.carrier->nodePose();
    btTransform node = nodeWorld(s->node());
    s->mount.relative = carrierNode.inverse() * node;
    s->mount.angle = 0;
    const btVector3 I = toBt(s->inertia());
    // Inertia about the hinge axis: principal moments seen along the axis, plus the offset of the centre.
    btVector3 axisBody = s->nodeToBody.getBasis().transpose() * s->mount.axis;
    float aboutCom = axisBody.x() * axisBody.x() * I.x() + axisBody.y() * axisBody.y() * I.y() +
                     axisBody.z() * axisBody.z() * I.z();
    btVector3 d = s->nodeToBody.getOrigin() - s->mount.anchor;
    btVector3 perp = d - s->mount.axis * d.dot(s->mount.axis);
    s->mount.axisInertia = std::max(aboutCom + s->mass * perp.length2(), 1e-6f);
  }

  wheelGroups_.clear();
  for (WheelImpl* wh : wheels_) {
    wh->owner = findOwner(wh->node());
    if (!wh->owner) continue;
    wh->mountInBody = nodeWorld(wh->owner->node()).inverse() * nodeWorld(wh->node());
    auto g = std::find_if(wheelGroups_.begin(), wheelGroups_.end(),
                          [&](const auto& e) { return e.first == wh->owner; });
    if (g == wheelGroups_.end()) g = wheelGroups_.insert(wheelGroups_.end(), {wh->owner, {}});
    g->second.push_back(wh);
  }
}

void PhysicsWorld::buildBody(RigidbodyImpl& b) {
  auto& w = bullet();
  const btTransform node = nodeWorld(b.node());
  const btTransform nodeInv = node.inverse();
  const float mass = std::max(b.mass, 1e-6f);

  struct Part {
    btTransform inNode;
    float mass;
    Vec3 unitInertia;
  };
  std::vector<Part> parts;
  float totalVolume = 0;
  for (ColliderImpl* c : b.colliders) totalVolume += c->volume(c->node().lossyScale());
  for (ColliderImpl* c : b.colliders) {
    Vec3 s = c->node().lossyScale();
    btTransform inNode =
        nodeInv * nodeWorld(c->node()) * btTransform(btQuaternion::getIdentity(), toBt(c->shapeOrigin(s)));
    float share = totalVolume > 0 ? c->volume(s) / totalVolume : 1.0f / b.colliders.size();
    parts.push_back({inNode, mass * share, c->unitInertia(s)});
  }

  btVector3 com(0, 0, 0);
  if (b.customCom) {
    com = toBt(b.comLocal);
  } else {
    for (const Part& p : parts) com += p.inNode.getOrigin() * (p.mass / mass);
    b.comLocal = toVec3(com);
  }
  btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
  if (parts.empty()) {
    // No shape: a solid unit cube of the body's mass.
    tensor.setIdentity();
    tensor = tensor.scaled(btVector3(mass / 6, mass / 6, mass / 6));
  }
  for (const Part& p : parts) {
    const btMatrix3x3& R = p.inNode.getBasis();
    btMatrix3x3 local = R.scaled(toBt(p.unitInertia) * p.mass) * R.transpose();
    btVector3 d = p.inNode.getOrigin() - com;
    btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                      d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                      d.dot(d) - d.z() * d.z());
    for (int r = 0; r < 3; ++r) tensor[r] = tensor[r] + local[r] + shift[r] * p.mass;
  }
  btMatrix3x3 rot;
  rot.setIdentity();
  tensor.diagonalize(rot, 1e-7f, 32);
  btVector3 inertia(std::max(tensor[0][0], 1e-9f), std::max(tensor[1][1], 1e-9f),
                    std::max(tensor[2][2], 1e-9f));

  const btTransform oldNodeToBody = b.nodeToBody;
  b.nodeToBody = btTransform(rot, com);
  b.shape = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
  const btTransform bodyInNodeInv = b.nodeToBody.inverse();
  for (size_t i = 0; i < b.colliders.size(); ++i) {
    ColliderImpl* c = b.colliders[i];
    c->shape = c->makeShape(c->node().lossyScale());
    c->childIndex = static_cast<int>(i);
    b.shape->addChildShape(bodyInNodeInv * parts[i].inNode, c->shape.get());
  }

  const bool kinematic = !b.dynamic();
  btVector3 v(0, 0, 0), wv(0, 0, 0);
  if (b.body) {
    v = b.body->getLinearVelocity();
    wv = b.body->getAngularVelocity();
    // The velocity of the new centre of mass on the same motion.
    btVector3 oldCom = b.body->getWorldTransform().getOrigin();
    btVector3 newCom = (node * b.nodeToBody).getOrigin();
    v += wv.cross(newCom - oldCom);
  }
  (void)oldNodeToBody;
  btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass, nullptr, b.shape.get(),
                                                kinematic ? btVector3(0, 0, 0) : inertia);
  info.m_friction = 0.8f;
  info.m_restitution = 0;
  info.m_linearDamping = 0;
  info.m_angularDamping = 0;
  b.body = std::make_unique<btRigidBody>(info);
  b.principalInertia = toVec3(inertia);
  b.body->setWorldTransform(node * b.nodeToBody);
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  b.body->setActivationState(DISABLE_DEACTIVATION);
  b.body->setSleepingThresholds(0, 0);
  if (kinematic)
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  b.body->setLinearVelocity(v);
  b.body->setAngularVelocity(wv);
  b.body->setUserPointer(&b);
  b.body->setUserIndex(b.assembly);
  b.body->setUserIndex2(kinematic ? kKinematic : kDynamic);
  b.builtMass = b.mass;
  b.builtKinematic = b.isKinematic;
  if (b.dynamic() || !b.colliders.empty())
    w.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b.syncedPosition = b.node().position();
  b.syncedRotation = b.node().rotation();
  b.synced = true;
}

void PhysicsWorld::buildStatic(ColliderImpl& c) {
  if (c.owner && !c.isTrigger) return;
  Vec3 s = c.node().lossyScale();
  c.shape = c.makeShape(s);
  c.ownObject = std::make_unique<btCollisionObject>();
  c.ownObject->setCollisionShape(c.shape.get());
  c.localOffset = btTransform(btQuaternion::getIdentity(), toBt(c.shapeOrigin(s)));
  if (c.owner) c.relative = c.owner->nodePose().inverse() * nodeWorld(c.node()) * c.localOffset;
  c.ownObject->setWorldTransform(nodeWorld(c.node()) * c.localOffset);
  c.ownObject->setUserPointer(&c);
  c.ownObject->setFriction(0.8f);
  int kind = kColliderObject;
  if (c.isTrigger) {
    kind |= kTrigger;
    c.ownObject->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
    c.ownObject->setActivationState(DISABLE_DEACTIVATION);
    c.ownObject->setUserIndex(c.owner ? c.owner->assembly : -1);
  } else {
    kind |= kStatic;
    c.ownObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    c.ownObject->setUserIndex(-1);
  }
  c.ownObject->setUserIndex2(kind);
  bullet().addCollisionObject(c.ownObject.get(), btBroadphaseProxy::DefaultFilter,
                              btBroadphaseProxy::AllFilter);
  // Static ground needs no bounding-box update every step.
  if (!c.isTrigger) c.ownObject->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::buildJoints() {
  for (JointImpl* j : joints_) {
    RigidbodyImpl* a = j->body();
    if (!a || !a->dynamic()) continue;  // mounted hinges need no constraint
    RigidbodyImpl* c = j->connected();
    if (c == a) continue;
    j->constraint = j->makeConstraint(*a, c);
    if (j->constraint) bullet().addConstraint(j->constraint.get(), true);
  }
}

// ---- stepping ----

void PhysicsWorld::simulatePhysics(Engine& engine, float dt) {
  if (dt <= 0) return;
  flush();
  stepLength_ = dt;
  syncFromNodes(dt);
  const int n = std::max(1, static_cast<int>(std::ceil(dt / maxInternalStep - 1e-4f)));
  const float h = dt / static_cast<float>(n);
  for (int i = 0; i < n; ++i) internalStep(h);
  for (RigidbodyImpl* b : bodies_) {
    b->force.setZero();
    b->torque.setZero();
    b->mount.torque = 0;
  }
  syncToNodes();
  deliverTriggerEntries(engine);
}

void PhysicsWorld::syncFromNodes(float dt) {
  for (RigidbodyImpl* b : bodies_) {
    if (b->mass != b->builtMass || b->isKinematic != b->builtKinematic) dirty_ = true;
  }
  flush();
  for (RigidbodyImpl* b : bodies_) {
    Node& n = b->node();
    const Vec3 p = n.position();
    const Quat q = n.rotation();
    const bool moved = !b->synced || p != b->syncedPosition || q != b->syncedRotation;
    if (b->isMounted()) {
      if (moved) {
        b->mount.relative = b->mount.carrier->nodePose().inverse() * toBt(p, q);
        b->mount.angle = 0;
      }
    } else if (b->isKinematic) {
      btVector3 v(0, 0, 0), w(0, 0, 0);
      if (moved && b->synced) {
        btTransformUtil::calculateVelocity(toBt(b->syncedPosition, b->syncedRotation), toBt(p, q), dt, v, w);
      }
      if (moved) b->body->setWorldTransform(toBt(p, q) * b->nodeToBody);
      b->body->setLinearVelocity(v);
      b->body->setAngularVelocity(w);
    } else if (moved) {
      b->body->setWorldTransform(toBt(p, q) * b->nodeToBody);
      b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
      b->body->updateInertiaTensor();
    }
    b->syncedPosition = p;
    b->syncedRotation = q;
    b->synced = true;
  }
  for (ColliderImpl* c : colliders_)
    if (c->ownObject && c->isTrigger && !c->owner)
      c->ownObject->setWorldTransform(nodeWorld(c->node()) * c->localOffset);
}

void PhysicsWorld::internalStep(float h) {
  integrateVelocities(h);
  solveWheels(h);
  parts_->world.getSolverInfo().m_numIterations = solverIterations;
  parts_->world.detectAndSolve(h);
  integratePoses(h);
  carrySpinners(h);
  placeTriggers();
}

void PhysicsWorld::integrateVelocities(float h) {
  const btVector3 g = toBt(gravity);
  for (RigidbodyImpl* b : bodies_) {
    if (!b->dynamic()) continue;
    btRigidBody& rb = *b->body;
    btVector3 v = rb.getLinearVelocity();
    if (b->useGravity) v += g * h;
    v += b->force * (rb.getInvMass() * h);
    v *= 1.0f / (1.0f + std::max(b->drag, 0.0f) * h);
    btVector3 w = rb.getAngularVelocity() + rb.getInvInertiaTensorWorld() * b->torque * h;
    w *= 1.0f / (1.0f + std::max(b->angularDrag, 0.0f) * h);
    rb.setLinearVelocity(v);
    rb.setAngularVelocity(w);
  }
}

void PhysicsWorld::integratePoses(float h) {
  for (RigidbodyImpl* b : bodies_) {
    if (!b->dynamic()) continue;
    btRigidBody& rb = *b->body;
    btVector3 w = rb.getAngularVelocity();
    const float maxW = std::max(b->maxAngularVelocity, 0.0f);
    const float len = w.length();
    if (len > maxW) {
      w *= maxW / len;
      rb.setAngularVelocity(w);
    }
    btTransform t = rb.getWorldTransform();
    t.setOrigin(t.getOrigin() + rb.getLinearVelocity() * h);
    const float angle = w.length() * h;
    if (angle > 0) {
      btQuaternion dq(w / w.length(), angle);
      btQuaternion q = dq * t.getRotation();
      q.normalize();
      t.setRotation(q);
    }
    rb.setCenterOfMassTransform(t);
  }
}

void PhysicsWorld::carrySpinners(float h) {
  for (RigidbodyImpl* s : spinners_) {
    auto& m = s->mount;
    const float maxW = std::max(s->maxAngularVelocity, 0.0f);
    m.spin += m.torque / m.axisInertia * h;
    m.spin *= 1.0f / (1.0f + std::max(s->angularDrag, 0.0f) * h);
    m.spin = std::clamp(m.spin, -maxW, maxW);
    m.angle = std::remainder(m.angle + m.spin * h, 2 * kPi);
    btTransform pose = s->mountedPose();
    btRigidBody& rb = *s->body;
    rb.setWorldTransform(pose * s->nodeToBody);
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    const btVector3 axisWorld = pose.getBasis() * m.axis;
    rb.setLinearVelocity(s->mount.carrier->pointVelocity(rb.getWorldTransform().getOrigin()) +
                         (axisWorld * m.spin).cross(rb.getWorldTransform().getOrigin() - pose * m.anchor));
    rb.setAngularVelocity(s->mount.carrier->body->getAngularVelocity() + axisWorld * m.spin);
  }
}

void PhysicsWorld::placeTriggers() {
  for (ColliderImpl* c : colliders_)
    if (c->ownObject && c->isTrigger && c->owner)
      c->ownObject->setWorldTransform(c->owner->nodePose() * c->relative);
}

void PhysicsWorld::syncToNodes() {
  for (RigidbodyImpl* b : writeOrder_) {
    if (b->isKinematic && !b->isMounted()) continue;
    const btTransform t = b->nodePose();
    b->node().setPosition(toVec3(t.getOrigin()));
    b->node().setRotation(toQuat(t.getRotation()));
  }
  for (RigidbodyImpl* b : bodies_) {
    b->syncedPosition = b->node().position();
    b->syncedRotation = b->node().rotation();
  }
}

void PhysicsWorld::deliverTriggerEntries(Engine& engine) {
  struct Entry {
    Ref<Collider> trigger, other;
  };
  std::vector<Entry> entries;
  std::set<std::pair<ColliderImpl*, ColliderImpl*>> now;
  btDispatcher& d = parts_->dispatcher;
  for (int i = 0; i < d.getNumManifolds(); ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    const bool ta = isTrigger(a);
    if (!ta && !isTrigger(b)) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() >= 0) continue;
      ColliderImpl* trig = colliderOf(ta ? a : b, -1);
      ColliderImpl* other = colliderOf(ta ? b : a, ta ? pt.m_index1 : pt.m_index0);
      if (!trig || !other) continue;
      auto key = std::make_pair(trig, other);
      if (now.insert(key).second && !overlaps_.count(key))
        entries.push_back({Ref<Collider>(trig), Ref<Collider>(other)});
    }
  }
  overlaps_ = std::move(now);
  for (const Entry& e : entries) {
    Collider* trig = e.trigger.tryGet();
    Collider* other = e.other.tryGet();
    if (!trig || !other) continue;
    SceneObject& obj = trig->object();
    const size_t count = obj.components().size();
    for (size_t i = 0; i < count && i < obj.components().size(); ++i) {
      Component* c = obj.components()[i].get();
      if (!c->alive() || !c->isActiveAndEnabled()) continue;
      engine.callHook(*c, Hook::TriggerEnter, [&] { c->onTriggerEnter(*other); });
    }
  }
}

bool PhysicsWorld::raycast(const btVector3& from, const btVector3& to, int skipAssembly, RayHit& out) const {
  RayResult r;
  auto skip = [skipAssembly](const btCollisionObject* o) {
    return isTrigger(o) || (skipAssembly >= 0 && o->getUserIndex() == skipAssembly);
  };
  if (!castRay(parts_->world, from, to, skip, r)) return false;
  out.point = toVec3(from.lerp(to, r.fraction));
  out.normal = toVec3(r.normal);
  out.distance = r.fraction * (to - from).length();
  out.object = r.object;
  out.collider = colliderOf(r.object, r.child);
  return true;
}

void PhysicsWorld::solveWheels(float h) {
  // On a kinematic body (a car on a stand) the wheels still find the ground,
  // spring and roll; the body's zero inverse mass keeps it where its node puts it.
  for (auto& [body, wheels] : wheelGroups_) cm::solveWheels(*this, *body, wheels, h, wheelIterations);
}

}  // namespace cm
