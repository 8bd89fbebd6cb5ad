// Building the Bullet side of a physics world from its registered components.
#include <algorithm>
#include <functional>
#include <numeric>

#include "engine/physics/joints.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/wheel_impl.h"
#include "platform/log.h"
#include "platform/scene_object.h"

namespace cm {

using namespace physics_internal;

// The flag belongs to the component, so a fault that persists through many rebuilds is logged
// once.
void PhysicsWorld::reportOnce(Component& c, bool& reported, const std::string& what) {
  if (reported) return;
  reported = true;
  c.log().error(c.typeName() + " on '" + c.object().name() + "' " + what);
}

// Changes only mark the world dirty; this applies them together, and costs one test when nothing
// is pending.
void PhysicsWorld::flush() {
  if (dirty_) rebuild();
}

// Searches the start node itself and then its parents, so the nearest body wins. Bodies that are
// not alive or not registered with a world are passed over.
static RigidbodyImpl* findOwner(const Node& start) {
  for (const Node* n = &start; n; n = n->parent())
    for (const auto& comp : n->object().components())
      if (auto* b = dynamic_cast<RigidbodyImpl*>(comp.get()); b && b->alive() && b->world) return b;
  return nullptr;
}

// Rebuilds everything from the registered components, in an order where each stage uses the one
// before. Old constraints and objects leave the Bullet world first, then colliders find their
// owners, hinges their carriers and bodies their assembly numbers. After that come bodies, static
// objects and triggers, and joints, and last the update orders, spinner data and wheel groups.
void PhysicsWorld::rebuild() {
  // Cleared first, so that a flush() reached during the rebuild returns instead of starting
  // another one.
  dirty_ = false;
  auto& w = bullet();
  for (JointImpl* j : joints_)
    if (j->constraint) {
      // Constraints go before the bodies, since they hold references to bodies that buildBody()
      // will replace.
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
    // Solid colliders become children of the body's compound shape. Triggers keep an object of
    // their own in buildStatic(), even with an owner.
    if (c->owner && !c->isTrigger) c->owner->colliders.push_back(c);
  }

  // Mounted hinges make their body a spinner carried by the connected body.
  std::vector<RigidbodyImpl*> previousCarrier;
  for (RigidbodyImpl* b : bodies_) {
    // The old carriers are kept by position in bodies_ to detect a change further down. Clearing
    // them all lets the loop check below see just the links accepted in this pass.
    previousCarrier.push_back(b->mount.carrier);
    b->mount.carrier = nullptr;
  }
  for (JointImpl* j : joints_) {
    auto* h = dynamic_cast<HingeJoint*>(j);
    RigidbodyImpl* a = j->body();
    RigidbodyImpl* c = j->connected();
    if (!h || !h->mounted || !a) continue;
    // A carrier chain must end at a body that moves on its own.
    bool loops = c == a;
    // Walks up from the proposed carrier. If B is already mounted on A, mounting A on B goes from
    // B to A, meets `a` and is refused. Accepted links thus never form a ring, and the walk ends.
    for (RigidbodyImpl* p = c; p && !loops; p = p->mount.carrier) loops |= (p == a);
    if (!c || loops) {
      reportOnce(*j, j->reported,
                 !c ? "is mounted but has no connected body to carry it; it acts as a hinge to the world"
                    : "is mounted on a body that it carries itself; it acts as a solver hinge");
      continue;
    }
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
  // Finds the representative of a group and shortens the path on the way. With joints 0–1 and 1–2,
  // parent[0] becomes 1 and parent[1] becomes 2, so all three bodies get assembly 2.
  std::function<int(int)> root = [&](int i) { return parent[i] == i ? i : parent[i] = root(parent[i]); };
  for (JointImpl* j : joints_) {
    RigidbodyImpl* a = j->body();
    RigidbodyImpl* c = j->connected();
    if (a && c) parent[root(indexOf(a))] = root(indexOf(c));
  }
  // Must precede buildBody() and buildStatic(), which copy the number into Bullet's user index.
  for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->assembly = root(static_cast<int>(i));

  for (size_t i = 0; i < bodies_.size(); ++i) {
    RigidbodyImpl* b = bodies_[i];
    buildBody(*b);
    // The spin is relative to the carrier, so it survives a rebuild with the same carrier and is
    // dropped with a new one.
    if (b->mount.carrier != previousCarrier[i]) b->mount.spin = 0;
  }
  // Follows the bodies because a trigger on a body is placed relative to its owner's pose.
  for (ColliderImpl* c : colliders_) buildStatic(*c);
  buildJoints();

  writeOrder_ = bodies_;
  for (RigidbodyImpl* b : bodies_) b->depth = depthOf(b->node());
  // Smaller depths come first; the stable sort keeps bodies of equal depth in registration order.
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
  // A spinner follows the spinner that carries it. If a car carries A and A carries B, their chain
  // lengths are 1 and 2.
  std::stable_sort(spinners_.begin(), spinners_.end(),
                   [&](RigidbodyImpl* a, RigidbodyImpl* b) { return chain(a) < chain(b); });
  for (RigidbodyImpl* s : spinners_) {
    btTransform carrierNode = s->mount.carrier->nodePose();
    btTransform node = nodeWorld(s->node());
    // The present pose becomes the zero position, from which the angle is counted.
    s->mount.relative = carrierNode.inverse() * node;
    s->mount.angle = 0;
    const btVector3 I = toBt(s->inertia());
    // Inertia about the hinge axis: principal moments seen along the axis, plus the offset of the centre.
    btVector3 axisBody = s->nodeToBody.getBasis().transpose() * s->mount.axis;
    // The principal moments hold in the body frame, so the axis is turned into it first. Each
    // moment then counts by the square of the axis component.
    float aboutCom = axisBody.x() * axisBody.x() * I.x() + axisBody.y() * axisBody.y() * I.y() +
                     axisBody.z() * axisBody.z() * I.z();
    // Just the distance across the axis adds inertia: 10 kg at 0.1 m add 0.1 kg·m², while an
    // offset along the axis adds none.
    btVector3 d = s->nodeToBody.getOrigin() - s->mount.anchor;
    btVector3 perp = d - s->mount.axis * d.dot(s->mount.axis);
    s->mount.axisInertia = std::max(aboutCom + s->mass * perp.length2(), 1e-6f);
  }

  wheelGroups_.clear();
  for (WheelImpl* wh : wheels_) {
    wh->owner = findOwner(wh->node());
    // Such a wheel joins no group.
    if (!wh->owner) {
      reportOnce(*wh, wh->reported, "has no Rigidbody on its object or a parent; it stays in the air");
      continue;
    }
    wh->mountInBody = nodeWorld(wh->owner->node()).inverse() * nodeWorld(wh->node());
    auto g = std::find_if(wheelGroups_.begin(), wheelGroups_.end(),
                          [&](const auto& e) { return e.first == wh->owner; });
    if (g == wheelGroups_.end()) g = wheelGroups_.insert(wheelGroups_.end(), {wh->owner, {}});
    g->second.push_back(wh);
  }
}

// Computes mass, centre of mass and inertia from the body's colliders, then replaces its Bullet
// body, keeping the motion of the old one. The colliders must have been assigned by rebuild()
// beforehand.
void PhysicsWorld::buildBody(RigidbodyImpl& b) {
  auto& w = bullet();
  const btTransform node = nodeWorld(b.node());
  const btTransform nodeInv = node.inverse();
  // Bullet treats mass 0 as immovable, so a dynamic body never gets less than this floor.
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
    // Mass follows volume: volumes 1 and 3 split 8 kg into 2 and 6. If no collider has volume, as
    // with meshes, each gets an equal share.
    float share = totalVolume > 0 ? c->volume(s) / totalVolume : 1.0f / b.colliders.size();
    parts.push_back({inNode, mass * share, c->unitInertia(s)});
  }

  btVector3 com(0, 0, 0);
  if (b.customCom) {
    com = toBt(b.comLocal);
  } else {
    // The mean of the part origins weighted by mass; the result is stored in comLocal. A custom
    // centre is taken as it is.
    for (const Part& p : parts) com += p.inNode.getOrigin() * (p.mass / mass);
    b.comLocal = toVec3(com);
  }
  btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
  if (parts.empty()) {
    // No shape: a solid unit cube of the body's mass.
    tensor.setIdentity();
    // For edges of 1 m, (1 + 1) / 12 gives 1/6 per kilogram on each axis.
    tensor = tensor.scaled(btVector3(mass / 6, mass / 6, mass / 6));
  }
  for (const Part& p : parts) {
    const btMatrix3x3& R = p.inNode.getBasis();
    // Turns the part's diagonal inertia into node axes.
    btMatrix3x3 local = R.scaled(toBt(p.unitInertia) * p.mass) * R.transpose();
    btVector3 d = p.inNode.getOrigin() - com;
    // The parallel axis theorem as a matrix: an offset of (2, 0, 0) adds 0 about x and 4 about y
    // and z, per kilogram.
    btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                      d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                      d.dot(d) - d.z() * d.z());
    for (int r = 0; r < 3; ++r) tensor[r] = tensor[r] + local[r] + shift[r] * p.mass;
  }
  btMatrix3x3 rot;
  rot.setIdentity();
  // Bullet stores inertia as a diagonal, so the body frame is turned to the principal axes. `rot`
  // receives that turn, and nodeToBody carries it together with the centre of mass.
  tensor.diagonalize(rot, 1e-7f, 32);
  btVector3 inertia(std::max(tensor[0][0], 1e-9f), std::max(tensor[1][1], 1e-9f),
                    std::max(tensor[2][2], 1e-9f));

  b.nodeToBody = btTransform(rot, com);
  b.shape = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
  const btTransform bodyInNodeInv = b.nodeToBody.inverse();
  for (size_t i = 0; i < b.colliders.size(); ++i) {
    ColliderImpl* c = b.colliders[i];
    c->shape = c->makeShape(c->node().lossyScale());
    c->childIndex = static_cast<int>(i);
    // The compound does not own its children; each collider holds its shape. Child order equals
    // collider order, which childIndex relies on.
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
    // A moved centre of mass has another velocity when the body turns: at 2 rad/s about z, a shift
    // of 1 m along x adds 2 m/s along y.
    v += wv.cross(newCom - oldCom);
  }
  btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass, nullptr, b.shape.get(),
                                                kinematic ? btVector3(0, 0, 0) : inertia);
  info.m_friction = 0.8f;
  info.m_restitution = 0;
  info.m_linearDamping = 0;
  info.m_angularDamping = 0;
  b.body = std::make_unique<btRigidBody>(info);
  b.principalInertia = toVec3(inertia);
  b.body->setWorldTransform(node * b.nodeToBody);
  // Bullet derives a kinematic body's velocity from the step between this pose and the world pose.
  // Left at identity, it would look like a huge jump.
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
  // A body that is neither dynamic nor has colliders has nothing to simulate or hit, so it stays
  // out of the Bullet world.
  if (b.dynamic() || !b.colliders.empty())
    w.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b.syncedPosition = b.node().position();
  b.syncedRotation = b.node().rotation();
  b.synced = true;
}

void PhysicsWorld::buildStatic(ColliderImpl& c) {
  // A solid collider with an owner is already part of that body's compound shape.
  if (c.owner && !c.isTrigger) return;
  Vec3 s = c.node().lossyScale();
  c.shape = c.makeShape(s);
  c.ownObject = std::make_unique<btCollisionObject>();
  c.ownObject->setCollisionShape(c.shape.get());
  c.localOffset = btTransform(btQuaternion::getIdentity(), toBt(c.shapeOrigin(s)));
  // The pose relative to the body's node, offset included, from which a trigger can follow its
  // owner.
  if (c.owner) c.relative = c.owner->nodePose().inverse() * nodeWorld(c.node()) * c.localOffset;
  c.ownObject->setWorldTransform(nodeWorld(c.node()) * c.localOffset);
  c.ownObject->setUserPointer(&c);
  c.ownObject->setFriction(0.8f);
  int kind = kColliderObject;
  if (c.isTrigger) {
    kind |= kTrigger;
    // Without contact response the trigger reports overlaps but pushes nothing.
    c.ownObject->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
    c.ownObject->setActivationState(DISABLE_DEACTIVATION);
    // Assembly numbers start at 0, so -1 matches no body.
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

// Runs after all bodies exist, because makeConstraint() reads their current poses and refers to
// their Bullet bodies. A joint from a body to itself is skipped.
void PhysicsWorld::buildJoints() {
  for (JointImpl* j : joints_) {
    RigidbodyImpl* a = j->body();
    if (!a || !a->dynamic()) continue;  // mounted hinges need no constraint
    RigidbodyImpl* c = j->connected();
    if (c == a) continue;
    j->constraint = j->makeConstraint(*a, c);
    // The `true` stops the two joined bodies from colliding with each other.
    if (j->constraint) bullet().addConstraint(j->constraint.get(), true);
  }
}

}  // namespace cm
