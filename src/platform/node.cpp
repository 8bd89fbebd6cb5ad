/*
 * Turns local poses into world poses and back by recursing up the parent chain. Nothing is cached,
 * so a world read takes one step per ancestor and reflects their current values. Parent and child
 * links are plain pointers held on both sides, so re-parenting and detaching must edit both.
 */
#include "platform/node.h"

#include <algorithm>

#include "platform/scene_object.h"

namespace cm {

WeakLife Node::weakLife() const {
  return owner_->weakLife();
}

Vec3 Node::position() const {
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Node::setPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
}

Quat Node::rotation() const {
  return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void Node::setRotation(Quat q) {
  localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
}

Vec3 Node::lossyScale() const {
  return parent_ ? scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vec3 Node::transformPoint(Vec3 local) const {
  Vec3 p = localPosition_ + localRotation_ * scale(localScale_, local);
  return parent_ ? parent_->transformPoint(p) : p;
}

// Undoes transformPoint in reverse order: ancestors first, then offset, rotation and scale. With
// offset 1, scale 2 and no rotation or parent, world x 5 gives (5 - 1) / 2 = 2. An axis scaled to
// zero yields 0.
Vec3 Node::inverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
  Vec3 r = localRotation_.inverse() * (p - localPosition_);
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(r.x, localScale_.x), safeDiv(r.y, localScale_.y), safeDiv(r.z, localScale_.z)};
}

// Refuses the node itself or a descendant as parent, since a cycle would make the upward recursion
// endless.
void Node::setParent(Node* parent, bool keepWorldPose) {
  // A node without children cannot be an ancestor of `parent`: no walk up needed.
  if (parent == parent_ || parent == this || (parent && !children_.empty() && parent->isChildOf(*this)))
    return;
  // Read before the links change, because these getters go through the old parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    setPosition(wp);
    setRotation(wr);
    // World scale 2 under parent scale 4 becomes local 0.5; a zero parent axis keeps the world
    // value.
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
  }
  object().onHierarchyChanged();
}

bool Node::isChildOf(const Node& other) const {
  for (Node* p = parent_; p; p = p->parent_)
    if (p == &other) return true;
  return false;
}

void Node::rotate(Vec3 axis, float angleDeg, bool worldSpace) {
  Quat r = Quat::angleAxis(angleDeg, axis);
  if (worldSpace)
    setRotation(r * rotation());
  else
    localRotation_ = (localRotation_ * r).normalized();
}

void Node::lookAt(Vec3 worldTarget, Vec3 worldUp) {
  Vec3 d = worldTarget - position();
  if (d.sqrLength() > 0) setRotation(Quat::lookRotation(d, worldUp));
}

void Node::detachAll() {
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
  }
  // Children become roots with their local values unchanged, which now count as world values.
  for (Node* c : children_) c->parent_ = nullptr;
  children_.clear();
}

}  // namespace cm
