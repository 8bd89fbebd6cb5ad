// A node places a scene object in space: local position, rotation and scale
// relative to its parent, and world values derived through the parent chain.
#pragma once

#include <vector>

#include "platform/lifetime.h"
#include "platform/math.h"

namespace cm {

class SceneObject;

class Node {
 public:
  explicit Node(SceneObject& owner) : owner_(&owner) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  SceneObject& object() const { return *owner_; }
  WeakLife weakLife() const;

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) { localRotation_ = q.normalized(); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 deg) { localRotation_ = Quat::euler(deg); }

  Vec3 position() const;
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
  // Product of the local scales up the chain (exact without rotated non-uniform scale).
  Vec3 lossyScale() const;
  void setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
  }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  // Point conversion with position, rotation and scale applied.
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  // Direction conversion (rotation only).
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

  Node* parent() const { return parent_; }
  // Re-parents; with keepWorldPose the world pose stays and the local pose is recomputed.
  void setParent(Node* parent, bool keepWorldPose = true);
  const std::vector<Node*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Node* child(int i) const { return (i >= 0 && i < childCount()) ? children_[i] : nullptr; }
  bool isChildOf(const Node& other) const;
  // Rotates by a world-axis angle-axis rotation, or a local one (self space).
  void rotate(Vec3 axis, float angleDeg, bool worldSpace = false);
  void translate(Vec3 delta) { setPosition(position() + delta); }
  void lookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::up());

  // Detaches from parent and children; used by the scene when an object goes away.
  void detachAll();

 private:
  SceneObject* owner_;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::one();
};

}  // namespace cm
