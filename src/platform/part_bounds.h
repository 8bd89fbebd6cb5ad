// Where a car's mechanism is: the shapes of the parts that carry a part
// description (PartInfo) below a root object, as oriented boxes in the world.
// Cameras frame them, the mechanic's camera keeps out of them, and the front
// end reports their screen box. Shapes of a part whose own object is hidden
// (the tyres of the look not shown) still count, so that switching the look
// does not move a framed view.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/shape.h"

namespace cm {

class MeshHolder;
class Mesh;
class Node;
class SceneObject;

// The part a shape's object belongs to: the object itself or its nearest
// ancestor with an enabled PartInfo; null for shapes of no part.
SceneObject* owningPart(const SceneObject& object);

// A shape's bounds in its own node's space (before position, rotation and scale).
struct LocalBox {
  Vec3 lo, hi;
};
LocalBox localBounds(const Shape& shape);

// One shape's bounds placed in the world: the node's transform applied.
struct PartBox {
  const Shape* shape = nullptr;
  const SceneObject* part = nullptr;
  LocalBox box;
  // The eight corners in world space.
  std::vector<Vec3> corners() const;
  Vec3 centre() const;
  // Whether a world point lies inside the box grown by `margin` metres.
  bool contains(Vec3 world, float margin) const;
  // The ray parameter at which origin + t·dir (dir of unit length) leaves
  // the grown box, for a point inside it.
  float exit(Vec3 origin, Vec3 dir, float margin) const;
};

// Every enabled shape of a part at or below `root` whose part is active.
std::vector<PartBox> partBoxes(const SceneObject& root);
// The shapes of one part: its own and its descendants' that belong to no other part.
std::vector<PartBox> boxesOfPart(const SceneObject& part);

// An axis-aligned box of points in some frame; empty until a point is added.
struct Bounds {
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  bool empty() const { return lo.x > hi.x; }
  void add(Vec3 p);
  Vec3 centre() const { return (lo + hi) * 0.5f; }
  // Half the diagonal: the radius of a sphere about the centre that holds the box.
  float radius() const { return (hi - lo).length() * 0.5f; }
};

// The boxes partBoxes(root) gives, kept from one frame to the next: the walk
// through the hierarchy and the bounds of each mesh are redone only when the
// scenes' structure changed (structureStamp) or a shape's outline did (its
// dimensions, its mesh or that mesh's revision). Places are not kept: the
// corners are taken from the nodes each time they are asked for.
class PartBoxCache {
 public:
  const std::vector<PartBox>& boxes(const SceneObject& root);

 private:
  // What a shape's local box is made from.
  struct Outline {
    const Mesh* mesh = nullptr;
    std::uint64_t revision = 0;
    Shape::Mesh kind = Shape::Mesh::Box;
    Vec3 size;
    float radius = 0, length = 0, wireRadius = 0;
    bool operator==(const Outline&) const = default;
  };
  static Outline outlineOf(const Shape& shape, const MeshHolder* holder);
  bool current(const SceneObject& root) const;

  const SceneObject* root_ = nullptr;
  std::uint64_t stamp_ = 0;
  std::vector<PartBox> boxes_;
  std::vector<const MeshHolder*> holders_;  // one per box; null for a shape of no mesh holder
  std::vector<Outline> outlines_;           // one per box
};

// All the boxes' corners in world space, eight to a box in order.
std::vector<Vec3> cornersOf(const std::vector<PartBox>& boxes);

// The boxes' corners, taken into `frame`'s local space (world space without a frame).
Bounds boundsOf(const std::vector<PartBox>& boxes, const Node* frame = nullptr);

}  // namespace cm
