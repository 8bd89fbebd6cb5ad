/*
 * Turns axis and direction choices into vectors and rotations, creates the helper node that rig
 * parts hang under, and edits single components of a node's transform. The component setters share
 * one read, replace and write template and differ only in the accessor pair and the index: 0 for
 * x, 1 for y, 2 for z.
 */
#include "rig/rig_types.h"

#include "platform/scene_object.h"
#include "platform/world.h"

namespace cm {

void Direction::describe(StructBuilder<Direction>& b) {
  b.field("direction", &Direction::direction);
  b.field("vector3", &Direction::vector3);
}

Vec3 axisVector(Axis axis) {
  switch (axis) {
    case Axis::X: return Vec3::left();
    case Axis::Y: return Vec3::up();
    case Axis::Z: return Vec3::forward();
  }
  // Reached only when the value is none of the listed axes. SetRotationByRPM throws in that case
  // instead.
  return Vec3::zero();
}

std::optional<Quat> restRotation(Direction::EnumDirection direction) {
  using D = Direction::EnumDirection;
  switch (direction) {
    // An empty result differs from an identity rotation: applyRestRotation then leaves the node's
    // local rotation untouched instead of resetting it.
    case D::None:
    case D::Forward: return std::nullopt;
    case D::Back: return Quat::angleAxis(180.0f, Vec3::up());
    case D::Left: return Quat::angleAxis(-90.0f, Vec3::up());
    case D::Right: return Quat::angleAxis(90.0f, Vec3::up());
    // Left is (-1, 0, 0), so -90 degrees about it is the same turn as +90 about +x.
    case D::Up: return Quat::angleAxis(-90.0f, Vec3::left());
    case D::Down: return Quat::angleAxis(90.0f, Vec3::left());
  }
  return std::nullopt;
}

void applyRestRotation(Node& node, Direction::EnumDirection direction) {
  if (auto q = restRotation(direction)) node.setLocalRotation(*q);
}

Node& createAxleTransformHelper(World& world, Node& node) {
  Node& helper = world.createObject(kAxleTransformHelperName).node();
  helper.setParent(node.parent(), true);
  // Only the position is taken from the node. A caller that needs its rotation too sets it
  // afterwards, as SetRotationByRPM does.
  helper.setPosition(node.position());
  return helper;
}

namespace {
// Read the value, replace component i, write it back.
template <class Get, class Set>
void replaceComponent(Node& n, int i, float v, Get get, Set set) {
  // This is a local copy, so the node changes only at the final write: setting index 2 of (1, 2,
  // 3) to 7 writes (1, 2, 7).
  Vec3 value = (n.*get)();
  value[i] = v;
  (n.*set)(value);
}
}  // namespace

void TransformExtensions::SetPosX(Node& t, float x) {
  replaceComponent(t, 0, x, &Node::position, &Node::setPosition);
}
void TransformExtensions::SetPosY(Node& t, float y) {
  replaceComponent(t, 1, y, &Node::position, &Node::setPosition);
}
void TransformExtensions::SetPosZ(Node& t, float z) {
  replaceComponent(t, 2, z, &Node::position, &Node::setPosition);
}

void TransformExtensions::SetLocalX(Node& t, float x) {
  replaceComponent(t, 0, x, &Node::localPosition, &Node::setLocalPosition);
}
void TransformExtensions::SetLocalY(Node& t, float y) {
  replaceComponent(t, 1, y, &Node::localPosition, &Node::setLocalPosition);
}
// The camera's zoom goes through here, which keeps the camera child's local x and y.
void TransformExtensions::SetLocalZ(Node& t, float z) {
  replaceComponent(t, 2, z, &Node::localPosition, &Node::setLocalPosition);
}

void TransformExtensions::SetEulerX(Node& t, float x) {
  replaceComponent(t, 0, x, &Node::eulerAngles, &Node::setEulerAngles);
}
void TransformExtensions::SetEulerY(Node& t, float y) {
  replaceComponent(t, 1, y, &Node::eulerAngles, &Node::setEulerAngles);
}
// The orbit camera calls this last in its rotation step to put back the roll it read beforehand.
void TransformExtensions::SetEulerZ(Node& t, float z) {
  replaceComponent(t, 2, z, &Node::eulerAngles, &Node::setEulerAngles);
}

// SetRotationByRPM uses the local Euler setters after aiming: two angles come from the new aim,
// the third is the saved spin angle.
void TransformExtensions::SetLocalEulerX(Node& t, float x) {
  replaceComponent(t, 0, x, &Node::localEulerAngles, &Node::setLocalEulerAngles);
}
void TransformExtensions::SetLocalEulerY(Node& t, float y) {
  replaceComponent(t, 1, y, &Node::localEulerAngles, &Node::setLocalEulerAngles);
}
void TransformExtensions::SetLocalEulerZ(Node& t, float z) {
  replaceComponent(t, 2, z, &Node::localEulerAngles, &Node::setLocalEulerAngles);
}

void TransformExtensions::SetLocalScaleX(Node& t, float x) {
  replaceComponent(t, 0, x, &Node::localScale, &Node::setLocalScale);
}
void TransformExtensions::SetLocalScaleY(Node& t, float y) {
  replaceComponent(t, 1, y, &Node::localScale, &Node::setLocalScale);
}
void TransformExtensions::SetLocalScaleZ(Node& t, float z) {
  replaceComponent(t, 2, z, &Node::localScale, &Node::setLocalScale);
}

}  // namespace cm
