#include "engine/physics/joints.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_impl.h"
#include "platform/scene_object.h"

namespace cm {

JointImpl::~JointImpl() {
  if (world) world->remove(*this);
}

void JointImpl::onEnable() {
  PhysicsWorld::of(*this).add(*this);
}

void JointImpl::onDisable() {
  if (world) world->remove(*this);
}

RigidbodyImpl* JointImpl::body() const {
  auto* b = object().findComponent<RigidbodyImpl>();
  return b && b->world ? b : nullptr;
}

RigidbodyImpl* JointImpl::connected() const {
  auto* b = dynamic_cast<RigidbodyImpl*>(connectedBody.tryGet());
  return b && b->world ? b : nullptr;
}

namespace {

// A joint frame with its x axis along `axis` at `anchor`, both in a's node frame,
// expressed in a's body frame and in b's body frame (the world when b is null).
void frames(const JointImpl& j, RigidbodyImpl& a, RigidbodyImpl* b, btTransform& inA, btTransform& inB) {
  btVector3 axis = toBt(j.axis.sqrLength() > 0 ? j.axis.normalized() : Vec3::right());
  btVector3 x(1, 0, 0);
  btQuaternion toAxis = shortestArcQuatNormalize2(x, axis);
  if (axis.dot(btVector3(1, 0, 0)) < -0.9999f) toAxis = btQuaternion(btVector3(0, 1, 0), SIMD_PI);
  btTransform inNode(toAxis, toBt(j.anchor));
  inA = a.nodeToBody.inverse() * inNode;
  btTransform world = a.nodePose() * inNode;
  inB = b ? b->body->getWorldTransform().inverse() * world : world;
}

// The fields every joint shares (members of the base, hence the explicit types).
template <class T>
void describeJoint(TypeBuilder<T>& t, bool withAxis) {
  t.template field<Ref<Rigidbody>>("connectedBody", &T::connectedBody);
  t.template field<Vec3>("anchor", &T::anchor);
  if (withAxis) t.template field<Vec3>("axis", &T::axis);
}

btRigidBody& other(RigidbodyImpl* b) {
  return b ? *b->body : btTypedConstraint::getFixedBody();
}

}  // namespace

void HingeJoint::describe(TypeBuilder<HingeJoint>& t) {
  describeJoint(t, true);
  t.field("mounted", &HingeJoint::mounted);
  t.field("useLimits", &HingeJoint::useLimits);
  t.field("lowerLimit", &HingeJoint::lowerLimit);
  t.field("upperLimit", &HingeJoint::upperLimit);
}
CM_REGISTER_COMPONENT(HingeJoint)

std::unique_ptr<btTypedConstraint> HingeJoint::makeConstraint(RigidbodyImpl& a, RigidbodyImpl* b) const {
  btTransform inA, inB;
  frames(*this, a, b, inA, inB);
  // Bullet's hinge turns about the frames' z axis: turn x (our axis) onto z.
  btTransform xToZ(btQuaternion(btVector3(0, 1, 0), -SIMD_HALF_PI));
  auto c = std::make_unique<btHingeConstraint>(a.body.get() ? *a.body : btTypedConstraint::getFixedBody(),
                                               other(b), inA * xToZ, inB * xToZ, false);
  if (useLimits && lowerLimit < upperLimit) c->setLimit(lowerLimit * kDeg2Rad, upperLimit * kDeg2Rad);
  return c;
}

void SliderJoint::describe(TypeBuilder<SliderJoint>& t) {
  describeJoint(t, true);
  t.field("lowerLimit", &SliderJoint::lowerLimit);
  t.field("upperLimit", &SliderJoint::upperLimit);
}
CM_REGISTER_COMPONENT(SliderJoint)

std::unique_ptr<btTypedConstraint> SliderJoint::makeConstraint(RigidbodyImpl& a, RigidbodyImpl* b) const {
  btTransform inA, inB;
  frames(*this, a, b, inA, inB);
  // Bullet measures the travel of its second body's frame along the first's x axis.
  auto c = std::make_unique<btSliderConstraint>(other(b), *a.body, inB, inA, true);
  if (lowerLimit < upperLimit) {
    c->setLowerLinLimit(lowerLimit);
    c->setUpperLinLimit(upperLimit);
  } else {
    c->setLowerLinLimit(1);
    c->setUpperLinLimit(-1);  // free travel
  }
  c->setLowerAngLimit(0);
  c->setUpperAngLimit(0);
  return c;
}

void FixedJoint::describe(TypeBuilder<FixedJoint>& t) {
  describeJoint(t, false);
}
CM_REGISTER_COMPONENT(FixedJoint)

std::unique_ptr<btTypedConstraint> FixedJoint::makeConstraint(RigidbodyImpl& a, RigidbodyImpl* b) const {
  btTransform inA, inB;
  frames(*this, a, b, inA, inB);
  return std::make_unique<btFixedConstraint>(*a.body, other(b), inA, inB);
}

}  // namespace cm
