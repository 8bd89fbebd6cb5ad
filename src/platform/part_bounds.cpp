#include "platform/part_bounds.h"

#include <algorithm>
#include <cmath>

#include "platform/mesh.h"
#include "platform/part_info.h"
#include "platform/scene_object.h"
#include "platform/shape.h"

namespace cm {
namespace {

bool isPart(const SceneObject& o) {
  const PartInfo* info = o.findComponent<PartInfo>();
  return info && info->enabled();
}

// Into the box's own space; the ray parameter is unchanged by the affine map.
struct BoxSpace {
  Vec3 position, inverseScale;
  Quat back;
  bool degenerate = false;
  explicit BoxSpace(const Node& n) : position(n.position()), back(n.rotation().inverse()) {
    const Vec3 s = n.lossyScale();
    degenerate = s.x == 0 || s.y == 0 || s.z == 0;
    if (!degenerate) inverseScale = {1 / s.x, 1 / s.y, 1 / s.z};
  }
  Vec3 point(Vec3 world) const { return scale(back * (world - position), inverseScale); }
  Vec3 direction(Vec3 world) const { return scale(back * world, inverseScale); }
  // A margin in metres, in the box's own units along each axis.
  Vec3 margin(float metres) const {
    return {std::fabs(metres * inverseScale.x), std::fabs(metres * inverseScale.y),
            std::fabs(metres * inverseScale.z)};
  }
};

void collect(const SceneObject& o, const SceneObject* part, bool partActive, std::vector<PartBox>& out) {
  if (isPart(o)) {
    part = &o;
    partActive = o.activeInHierarchy();
  }
  if (part && partActive)
    for (const auto& c : o.components())
      if (const auto* s = dynamic_cast<const Shape*>(c.get()); s && c->alive() && s->enabled())
        out.push_back(PartBox{s, part, localBounds(*s)});
  for (const Node* child : o.node().children()) collect(child->object(), part, partActive, out);
}

}  // namespace

SceneObject* owningPart(const SceneObject& object) {
  for (const Node* n = &object.node(); n; n = n->parent())
    if (isPart(n->object())) return &n->object();
  return nullptr;
}

LocalBox localBounds(const Shape& shape) {
  if (const MeshHolder* holder = shape.object().findComponent<MeshHolder>(); holder && holder->mesh()) {
    Bounds b;
    for (Vec3 v : holder->mesh()->vertices()) b.add(v);
    if (!b.empty()) return {b.lo, b.hi};
  }
  Vec3 half;
  switch (shape.mesh) {
    case Shape::Mesh::Box: half = shape.size * 0.5f; break;
    case Shape::Mesh::Cylinder:
    case Shape::Mesh::GearWheel:
    case Shape::Mesh::Tyre:
    case Shape::Mesh::Rim: half = {shape.radius, shape.radius, shape.length * 0.5f}; break;
    case Shape::Mesh::CoilSpring: {
      const float r = shape.radius + shape.wireRadius;
      half = {r, r, shape.length * 0.5f + shape.wireRadius};
      break;
    }
    case Shape::Mesh::Sphere: half = Vec3::one() * shape.radius; break;
  }
  return {-half, half};
}

std::vector<Vec3> PartBox::corners() const {
  const Node& n = shape->node();
  std::vector<Vec3> out;
  out.reserve(8);
  for (int i = 0; i < 8; ++i)
    out.push_back(n.transformPoint(
        {i & 1 ? box.hi.x : box.lo.x, i & 2 ? box.hi.y : box.lo.y, i & 4 ? box.hi.z : box.lo.z}));
  return out;
}

Vec3 PartBox::centre() const {
  return shape->node().transformPoint((box.lo + box.hi) * 0.5f);
}

bool PartBox::contains(Vec3 world, float margin) const {
  const BoxSpace space(shape->node());
  if (space.degenerate) return false;
  const Vec3 p = space.point(world), m = space.margin(margin);
  for (int i = 0; i < 3; ++i)
    if (p[i] < box.lo[i] - m[i] || p[i] > box.hi[i] + m[i]) return false;
  return true;
}

float PartBox::exit(Vec3 origin, Vec3 dir, float margin) const {
  const BoxSpace space(shape->node());
  const Vec3 o = space.point(origin), d = space.direction(dir), m = space.margin(margin);
  float t = 1e30f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) continue;
    const float wall = d[i] > 0 ? box.hi[i] + m[i] : box.lo[i] - m[i];
    t = std::min(t, (wall - o[i]) / d[i]);
  }
  return std::max(t, 0.0f);
}

std::vector<PartBox> partBoxes(const SceneObject& root) {
  std::vector<PartBox> out;
  collect(root, owningPart(root), root.activeInHierarchy(), out);
  return out;
}

std::vector<PartBox> boxesOfPart(const SceneObject& part) {
  std::vector<PartBox> all = partBoxes(part);
  std::erase_if(all, [&](const PartBox& b) { return b.part != &part; });
  return all;
}

void Bounds::add(Vec3 p) {
  for (int i = 0; i < 3; ++i) {
    lo[i] = std::min(lo[i], p[i]);
    hi[i] = std::max(hi[i], p[i]);
  }
}

std::vector<Vec3> cornersOf(const std::vector<PartBox>& boxes) {
  std::vector<Vec3> out;
  out.reserve(boxes.size() * 8);
  for (const PartBox& box : boxes)
    for (Vec3 c : box.corners()) out.push_back(c);
  return out;
}

Bounds boundsOf(const std::vector<PartBox>& boxes, const Node* frame) {
  Bounds b;
  for (const PartBox& box : boxes)
    for (Vec3 c : box.corners()) b.add(frame ? frame->inverseTransformPoint(c) : c);
  return b;
}

}  // namespace cm
