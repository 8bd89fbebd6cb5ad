// Small types and helpers shared by the mechanism rig components and the
// orbit camera: a direction chosen in scene data, a turning axis, the rest
// rotation a direction selects, the pivot node some rig parts create, and
// one-component setters for nodes.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/math.h"
#include "platform/node.h"
#include "platform/reflect.h"

namespace cm {

class World;

// A direction set per scene on a component. The two fields are independent:
// `direction` picks a fixed turn (the rest rotation), `vector3` is a free
// vector in the owning node's local space. Nothing derives one from the other.
struct Direction {
  enum class EnumDirection : int32_t {
    None = 0,
    Forward = 1,
    Back = 2,
    Left = 3,
    Right = 4,
    Up = 5,
    Down = 6
  };

  EnumDirection direction = EnumDirection::None;
  Vec3 vector3;

  static void describe(StructBuilder<Direction>& b);
};

// Scene data may hold only the listed values.
constexpr EnumRange enumRange(Direction::EnumDirection) {
  return {0, 6};
}

// The axis a rig part turns about. X stands for left, (-1, 0, 0): a positive
// turn about X runs the opposite way to a positive turn about +x.
enum class Axis : int32_t { X = 0, Y = 1, Z = 2 };

constexpr EnumRange enumRange(Axis) {
  return {0, 2};
}

// The unit vector an axis stands for, in the part's local space.
Vec3 axisVector(Axis axis);

// The local rotation (relative to the helper node) that `direction` selects,
// or nothing when the node keeps its local rotation (None, Forward).
std::optional<Quat> restRotation(Direction::EnumDirection direction);
// Replaces the node's local rotation by the rest rotation, if the direction selects one.
void applyRestRotation(Node& node, Direction::EnumDirection direction);

// Name of the pivot node rig parts put between their node and its parent.
inline constexpr const char* kAxleTransformHelperName = "AxleTransformHelper";

// Creates a new "AxleTransformHelper" object, makes it a child of `node`'s
// current parent (keeping its world pose) and moves it to `node`'s world
// position. The helper's world rotation is the identity and its scale one.
// The node itself is left where it is; callers re-parent it as they need.
Node& createAxleTransformHelper(World& world, Node& node);

// One-component setters: each reads the whole three-component value, replaces
// the named component and writes all three back. The Euler setters go through
// the Euler reading of the current rotation, so the two kept angles are the
// ones read back, which need not be the ones last written.
class TransformExtensions {
 public:
  TransformExtensions() = delete;

  // World position.
  static void SetPosX(Node& transform, float x);
  static void SetPosY(Node& transform, float y);
  static void SetPosZ(Node& transform, float z);
  // Local position, relative to the parent.
  static void SetLocalX(Node& transform, float x);
  static void SetLocalY(Node& transform, float y);
  static void SetLocalZ(Node& transform, float z);
  // World rotation as Euler angles in degrees.
  static void SetEulerX(Node& transform, float x);
  static void SetEulerY(Node& transform, float y);
  static void SetEulerZ(Node& transform, float z);
  // Local rotation as Euler angles in degrees.
  static void SetLocalEulerX(Node& transform, float x);
  static void SetLocalEulerY(Node& transform, float y);
  static void SetLocalEulerZ(Node& transform, float z);
  // Local scale.
  static void SetLocalScaleX(Node& transform, float x);
  static void SetLocalScaleY(Node& transform, float y);
  static void SetLocalScaleZ(Node& transform, float z);
};

}  // namespace cm
