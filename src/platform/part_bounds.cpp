/*
 * Gathers the shapes that belong to parts as boxes in their own nodes' space, and answers
 * world-space questions about them. A recursive walk down from a root pairs each shape with its
 * nearest part and measures its local box. Since a box holds no world pose, corners, centre,
 * containment and ray exit read the node's transform when asked. Corner passes share composed
 * parent transforms between neighbouring boxes, while the point and ray tests go the other way and
 * bring the query into box space. The cache keeps the walk's result and compares a structure stamp
 * and each shape's outline before reusing it.
 */
#include "platform/part_bounds.h"

#include <algorithm>
#include <cmath>

#include "platform/mesh.h"
#include "platform/part_info.h"
#include "platform/scene_object.h"
#include "platform/shape.h"
#include "platform/structure_stamp.h"

namespace cm {
namespace {

// A disabled PartInfo counts as none, so the shapes under it fall to the next part up the chain.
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
    // A zero scale on any axis has no inverse; the flag lets contains() answer false instead of
    // dividing by zero.
    degenerate = s.x == 0 || s.y == 0 || s.z == 0;
    if (!degenerate) inverseScale = {1 / s.x, 1 / s.y, 1 / s.z};
  }
  Vec3 point(Vec3 world) const { return scale(back * (world - position), inverseScale); }
  Vec3 direction(Vec3 world) const { return scale(back * world, inverseScale); }
  // A margin in metres, in the box's own units along each axis.
  Vec3 margin(float metres) const {
    // The absolute value keeps the margin growing the box under a mirrored (negative) scale. At
    // scale 2, a margin of 0.1 m becomes 0.05 box units.
    return {std::fabs(metres * inverseScale.x), std::fabs(metres * inverseScale.y),
            std::fabs(metres * inverseScale.z)};
  }
};

// A node's placement as a linear map (its three columns) and an offset,
// composed down the chain once: a box's eight corners then cost one walk up
// the hierarchy instead of eight.
struct Placement {
  Vec3 x, y, z, origin;
  Vec3 linear(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
  Vec3 apply(Vec3 p) const { return origin + linear(p); }
};

Placement localPlacement(const Node& n) {
  const Quat r = n.localRotation();
  const Vec3 s = n.localScale();
  return {r * Vec3{s.x, 0, 0}, r * Vec3{0, s.y, 0}, r * Vec3{0, 0, s.z}, n.localPosition()};
}

Placement compose(const Placement& up, const Placement& local) {
  // The parent's offset must enter only once, so the columns go through linear() and just the
  // origin through apply().
  return {up.linear(local.x), up.linear(local.y), up.linear(local.z), up.apply(local.origin)};
}

// Placements of many nodes in a row: the chain of the last node asked for is
// kept, so siblings and cousins (boxes come in hierarchy order) compose only
// the links below their common ancestor.
class Placements {
 public:
  // The reference points into placed_ and holds only until the next call. Kept links are not read
  // again, so an instance must not outlive a change of pose; the callers here make a fresh one per
  // pass.
  const Placement& of(const Node& n) {
    chain_.clear();
    for (const Node* p = &n; p; p = p->parent()) chain_.push_back(p);
    const size_t depth = chain_.size();
    // chain_ runs from the node up and path_ from the root down, hence the reversed index. After
    // root-A-B, asking for root-A-C keeps 2 links and composes only C.
    size_t keep = 0;
    while (keep < path_.size() && keep < depth && path_[keep] == chain_[depth - 1 - keep]) ++keep;
    path_.resize(keep);
    placed_.resize(keep);
    for (size_t i = keep; i < depth; ++i) {
      const Node* link = chain_[depth - 1 - i];
      const Placement local = localPlacement(*link);
      placed_.push_back(i == 0 ? local : compose(placed_[i - 1], local));
      path_.push_back(link);
    }
    return placed_.back();
  }

 private:
  std::vector<const Node*> chain_, path_;  // path_: the last chain, root first
  std::vector<Placement> placed_;          // one per link of path_
};

// The eight corners, corner i taking hi on x, y, z where bits 0, 1, 2 of i are set.
template <class Out>
void emitCorners(const PartBox& b, Placements& placements, Out&& out) {
  const Placement& p = placements.of(b.shape->node());
  const Vec3 lo = p.apply(b.box.lo), dx = p.x * (b.box.hi.x - b.box.lo.x), dy = p.y * (b.box.hi.y - b.box.lo.y),
             dz = p.z * (b.box.hi.z - b.box.lo.z);
  // Corner 5 (binary 101) is lo + dx + dz.
  for (int i = 0; i < 8; ++i) {
    Vec3 c = lo;
    if (i & 1) c += dx;
    if (i & 2) c += dy;
    if (i & 4) c += dz;
    out(c);
  }
}

void collect(const SceneObject& o, const SceneObject* part, bool partActive, std::vector<PartBox>& out) {
  if (isPart(o)) {
    part = &o;
    // Activity is taken from the part's object and handed down, so a hidden child object without a
    // PartInfo of its own still contributes its shapes.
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
    // A mesh without vertices falls through to the box made from the shape's dimensions.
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
      // The wire's thickness lies outside the coil radius and past both ends: radius 0.05 with
      // wire 0.006 reaches 0.056.
      const float r = shape.radius + shape.wireRadius;
      half = {r, r, shape.length * 0.5f + shape.wireRadius};
      break;
    }
    case Shape::Mesh::Sphere: half = Vec3::one() * shape.radius; break;
  }
  return {-half, half};
}

std::vector<Vec3> PartBox::corners() const {
  std::vector<Vec3> out;
  out.reserve(8);
  Placements placements;
  emitCorners(*this, placements, [&](Vec3 c) { out.push_back(c); });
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
    // A ray parallel to a pair of walls never reaches them, and dividing by such a tiny component
    // would blow up.
    if (std::fabs(d[i]) < 1e-12f) continue;
    const float wall = d[i] > 0 ? box.hi[i] + m[i] : box.lo[i] - m[i];
    // The nearest wall ahead decides. From the centre of a box reaching 1 each way, direction
    // (0.6, 0.8, 0) gives 1.67 and 1.25, so it leaves at 1.25.
    t = std::min(t, (wall - o[i]) / d[i]);
  }
  return std::max(t, 0.0f);
}

std::vector<PartBox> partBoxes(const SceneObject& root) {
  std::vector<PartBox> out;
  // Starting from the owner of the root lets shapes below it count even when their part sits
  // higher up.
  collect(root, owningPart(root), root.activeInHierarchy(), out);
  return out;
}

std::vector<PartBox> boxesOfPart(const SceneObject& part) {
  std::vector<PartBox> all = partBoxes(part);
  // The walk also enters parts nested below this one, whose boxes are dropped here. If this object
  // has no enabled PartInfo, nothing remains.
  std::erase_if(all, [&](const PartBox& b) { return b.part != &part; });
  return all;
}

PartBoxCache::Outline PartBoxCache::outlineOf(const Shape& shape, const MeshHolder* holder) {
  // Holds the inputs localBounds() reads; the revision shows a change in a mesh whose address
  // stayed the same.
  Outline o{nullptr, 0, shape.mesh, shape.size, shape.radius, shape.length, shape.wireRadius};
  if (holder && holder->mesh()) {
    o.mesh = holder->mesh().get();
    o.revision = o.mesh->revision();
  }
  return o;
}

bool PartBoxCache::current(const SceneObject& root) const {
  // This test must come before the loop, which follows kept shape and holder pointers that are
  // only meant for an unchanged structure.
  if (&root != root_ || stamp_ != structureStamp()) return false;
  for (size_t i = 0; i < boxes_.size(); ++i)
    if (!(outlineOf(*boxes_[i].shape, holders_[i]) == outlines_[i])) return false;
  return true;
}

// The returned reference is to the cache's own list, which a later call with another root or a
// changed scene overwrites.
const std::vector<PartBox>& PartBoxCache::boxes(const SceneObject& root) {
  if (current(root)) return boxes_;
  root_ = &root;
  stamp_ = structureStamp();
  boxes_ = partBoxes(root);
  holders_.clear();
  outlines_.clear();
  for (const PartBox& b : boxes_) {
    // The holder is kept even when null, so that indices match boxes_ and current() needs no
    // component lookup.
    holders_.push_back(b.shape->object().findComponent<MeshHolder>());
    outlines_.push_back(outlineOf(*b.shape, holders_.back()));
  }
  return boxes_;
}

void Bounds::add(Vec3 p) {
  for (int i = 0; i < 3; ++i) {
    // Both limits are tested for every point, because the first one has to replace both starting
    // extremes.
    lo[i] = std::min(lo[i], p[i]);
    hi[i] = std::max(hi[i], p[i]);
  }
}

std::vector<Vec3> cornersOf(const std::vector<PartBox>& boxes) {
  std::vector<Vec3> out;
  out.reserve(boxes.size() * 8);
  Placements placements;
  for (const PartBox& box : boxes) emitCorners(box, placements, [&](Vec3 c) { out.push_back(c); });
  return out;
}

// Each corner is converted before it is added, so the result is aligned to the frame's axes. With
// no boxes it stays empty, with lo above hi.
Bounds boundsOf(const std::vector<PartBox>& boxes, const Node* frame) {
  Bounds b;
  Placements placements;
  for (const PartBox& box : boxes)
    emitCorners(box, placements, [&](Vec3 c) { b.add(frame ? frame->inverseTransformPoint(c) : c); });
  return b;
}

}  // namespace cm
