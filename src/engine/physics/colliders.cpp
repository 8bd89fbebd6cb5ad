/*
 * Turns collider components into Bullet shapes and supplies the volume, unit inertia and origin
 * from which the physics world computes a body's mass properties. Enabling a collider registers it
 * with the PhysicsWorld, which later calls makeShape() and the other queries with the node's scale
 * while rebuilding. Primitive shapes take absolute sizes with a small floor, so mirrored or zero
 * scales still give a shape. The mesh and the height field check their data first and fall back to
 * an empty shape, and they keep the arrays that Bullet reads in members.
 */
#include "engine/physics/colliders.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_impl.h"
#include "platform/log.h"
#include "platform/scene_object.h"

namespace cm {

ColliderImpl::~ColliderImpl() {
  if (world) world->remove(*this);
}

void ColliderImpl::onEnable() {
  PhysicsWorld::of(*this).add(*this);
}

void ColliderImpl::onDisable() {
  if (world) world->remove(*this);
}

Ref<Rigidbody> ColliderImpl::attachedRigidbody() const {
  // The owner is assigned during a rebuild, so pending changes are applied first; otherwise this
  // could name the body from before a change.
  if (world) world->flush();
  return Ref<Rigidbody>(owner);
}

namespace {

float maxAbs(float a, float b) {
  return std::max(std::fabs(a), std::fabs(b));
}

// Bullet keeps a collision margin inside boxes and cylinders; small parts need a smaller one.
void fitMargin(btCollisionShape& s, float smallestHalfExtent) {
  // A fifth of the smallest half extent, within limits: 0.05 gives a margin of 0.01, while 1 is
  // capped at 0.04.
  s.setMargin(std::clamp(smallestHalfExtent * 0.2f, 0.001f, 0.04f));
}

// Radius scale and length scale of a round shape along axis `dir`.
void roundScale(int dir, Vec3 s, float& radial, float& along) {
  // The remainder picks the two axes across `dir`. For dir 1 and scale (2, 3, -4), `along` is 3
  // and `radial` is 4: a round shape cannot become elliptical, so the larger cross scale wins.
  dir = std::clamp(dir, 0, 2);
  along = std::fabs(s[dir]);
  radial = maxAbs(s[(dir + 1) % 3], s[(dir + 2) % 3]);
}

Vec3 alongAxis(int dir, float axial, float other) {
  Vec3 v{other, other, other};
  v[std::clamp(dir, 0, 2)] = axial;
  return v;
}

// The fields every collider shares (members of the base, hence the explicit types).
template <class T>
void describeCollider(TypeBuilder<T>& t) {
  t.template field<bool>("isTrigger", &T::isTrigger);
  t.template field<Vec3>("center", &T::center);
}

}  // namespace

// ---- box ----

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  describeCollider(t);
  t.field("size", &BoxCollider::size);
}
CM_REGISTER_COMPONENT(BoxCollider)

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vec3 s) const {
  Vec3 half = scale3(size, s) * 0.5f;
  // The floor keeps a box with a zero extent from becoming degenerate.
  btVector3 h(std::max(std::fabs(half.x), 1e-4f), std::max(std::fabs(half.y), 1e-4f),
              std::max(std::fabs(half.z), 1e-4f));
  // The box keeps its margin inside the given extents, also when the margin changes.
  auto shape = std::make_unique<btBoxShape>(h);
  fitMargin(*shape, std::min({h.x(), h.y(), h.z()}));
  return shape;
}

float BoxCollider::volume(Vec3 s) const {
  Vec3 d = scale3(size, s);
  // Uses the sizes without the floor of makeShape(), so a flat box has volume 0 and gets no share
  // of the mass beside solid colliders.
  return std::fabs(d.x * d.y * d.z);
}

Vec3 BoxCollider::unitInertia(Vec3 s) const {
  Vec3 d = scale3(size, s);
  // Each axis sums the squares of the two other full extents: a box of 1 × 2 × 3 has (4 + 9) / 12
  // ≈ 1.08 about x.
  return Vec3{d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y} * (1.0f / 12.0f);
}

// ---- sphere ----

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  describeCollider(t);
  t.field("radius", &SphereCollider::radius);
}
CM_REGISTER_COMPONENT(SphereCollider)

static float sphereRadius(float r, Vec3 s) {
  // The largest axis scale applies to the whole sphere: radius 0.5 at scale (1, 2, 1) becomes 1.
  return std::max(std::fabs(r) * std::max(maxAbs(s.x, s.y), std::fabs(s.z)), 1e-4f);
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(Vec3 s) const {
  return std::make_unique<btSphereShape>(sphereRadius(radius, s));
}

float SphereCollider::volume(Vec3 s) const {
  float r = sphereRadius(radius, s);
  return 4.0f / 3.0f * kPi * r * r * r;
}

Vec3 SphereCollider::unitInertia(Vec3 s) const {
  float r = sphereRadius(radius, s);
  return Vec3::one() * (0.4f * r * r);
}

// ---- capsule ----

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  describeCollider(t);
  t.field("radius", &CapsuleCollider::radius);
  t.field("height", &CapsuleCollider::height);
  t.field("direction", &CapsuleCollider::direction);
}
CM_REGISTER_COMPONENT(CapsuleCollider)

static void capsuleSize(const CapsuleCollider& c, Vec3 s, float& r, float& mid) {
  float radial, along;
  roundScale(c.direction, s, radial, along);
  r = std::max(std::fabs(c.radius) * radial, 1e-4f);
  // `mid` is the straight part between the caps, which is the height Bullet's capsules expect.
  // Height 2 and radius 0.5 leave 1; a height below two radii leaves 0, so the capsule becomes a
  // sphere.
  mid = std::max(std::fabs(c.height) * along - 2 * r, 0.0f);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(Vec3 s) const {
  float r, mid;
  capsuleSize(*this, s, r, mid);
  switch (std::clamp(direction, 0, 2)) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, mid);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, mid);
    default: return std::make_unique<btCapsuleShape>(r, mid);
  }
}

float CapsuleCollider::volume(Vec3 s) const {
  float r, mid;
  capsuleSize(*this, s, r, mid);
  return kPi * r * r * mid + 4.0f / 3.0f * kPi * r * r * r;
}

Vec3 CapsuleCollider::unitInertia(Vec3 s) const {
  // Close enough for mass properties: a cylinder of the full length.
  float r, mid;
  capsuleSize(*this, s, r, mid);
  float len = mid + 2 * r;
  // The first value is about the long axis, the second about both cross axes. Radius 0.5 and
  // length 2 give 0.125 and about 0.396.
  return alongAxis(direction, 0.5f * r * r, (3 * r * r + len * len) / 12.0f);
}

// ---- cylinder ----

void CylinderCollider::describe(TypeBuilder<CylinderCollider>& t) {
  describeCollider(t);
  t.field("radius", &CylinderCollider::radius);
  t.field("height", &CylinderCollider::height);
  t.field("direction", &CylinderCollider::direction);
}
CM_REGISTER_COMPONENT(CylinderCollider)

static void cylinderSize(const CylinderCollider& c, Vec3 s, float& r, float& len) {
  float radial, along;
  roundScale(c.direction, s, radial, along);
  r = std::max(std::fabs(c.radius) * radial, 1e-4f);
  len = std::max(std::fabs(c.height) * along, 1e-4f);
}

std::unique_ptr<btCollisionShape> CylinderCollider::makeShape(Vec3 s) const {
  float r, len;
  cylinderSize(*this, s, r, len);
  // Bullet takes half extents here: length 2 and radius 0.3 along x become (1, 0.3, 0.3).
  btVector3 half = toBt(alongAxis(direction, len * 0.5f, r));
  std::unique_ptr<btCylinderShape> shape;
  switch (std::clamp(direction, 0, 2)) {
    case 0: shape = std::make_unique<btCylinderShapeX>(half); break;
    case 2: shape = std::make_unique<btCylinderShapeZ>(half); break;
    default: shape = std::make_unique<btCylinderShape>(half); break;
  }
  fitMargin(*shape, std::min(r, len * 0.5f));
  return shape;
}

float CylinderCollider::volume(Vec3 s) const {
  float r, len;
  cylinderSize(*this, s, r, len);
  return kPi * r * r * len;
}

Vec3 CylinderCollider::unitInertia(Vec3 s) const {
  float r, len;
  cylinderSize(*this, s, r, len);
  return alongAxis(direction, 0.5f * r * r, (3 * r * r + len * len) / 12.0f);
}

// ---- triangle mesh ----

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
  // isTrigger is not registered here, unlike for the primitive shapes.
  t.template field<Vec3>("center", &MeshCollider::center);
  t.field("vertices", &MeshCollider::vertices);
  t.field("indices", &MeshCollider::indices);
}
CM_REGISTER_COMPONENT(MeshCollider)

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(Vec3 s) const {
  const int n = static_cast<int>(vertices.size());
  bool ok = !indices.empty() && indices.size() % 3 == 0;
  // One bad index rejects the whole mesh, as Bullet would read outside the vertex array without
  // checking.
  for (int i : indices) ok = ok && i >= 0 && i < n;
  if (!ok) {
    log().error("MeshCollider on '" + object().name() +
                "': indices must come in threes and name existing vertices (" +
                std::to_string(vertices.size()) + " vertices, " + std::to_string(indices.size()) +
                " indices); the collider is left empty");
    return std::make_unique<btEmptyShape>();
  }
  // Bullet's vertex array stores pointers to the indices and scaled vertices instead of copying
  // them. `scaled_` is therefore a member, and neither array may be resized while the shape is in
  // use.
  scaled_.clear();
  for (Vec3 v : vertices) scaled_.push_back(scale3(v, s));
  auto* idx = const_cast<int*>(indices.data());
  auto mesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), idx,
                                                           static_cast<int>(3 * sizeof(int)), n,
                                                           &scaled_[0].x, static_cast<int>(sizeof(Vec3)));
  auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
  // The shape refers to the mesh interface without owning it, so the member keeps it alive. Moving
  // the pointer does not move the object.
  mesh_ = std::move(mesh);
  return shape;
}

// ---- height field ----

void HeightFieldCollider::describe(TypeBuilder<HeightFieldCollider>& t) {
  t.template field<Vec3>("center", &HeightFieldCollider::center);
  t.field("columns", &HeightFieldCollider::columns);
  t.field("rows", &HeightFieldCollider::rows);
  t.field("cellSize", &HeightFieldCollider::cellSize);
  t.field("heights", &HeightFieldCollider::heights);
}
CM_REGISTER_COMPONENT(HeightFieldCollider)

static bool validField(const HeightFieldCollider& h) {
  // Two columns and two rows make the smallest field, a single cell. The product is taken in
  // size_t so that large counts do not overflow int.
  return h.columns >= 2 && h.rows >= 2 && h.cellSize > 0 &&
         h.heights.size() == static_cast<size_t>(h.columns) * static_cast<size_t>(h.rows);
}

std::unique_ptr<btCollisionShape> HeightFieldCollider::makeShape(Vec3 s) const {
  if (!validField(*this)) {
    log().error("HeightFieldCollider on '" + object().name() +
                "': needs columns and rows of at least 2, a positive " +
                "cellSize and columns × rows heights (got " + std::to_string(columns) + " × " +
                std::to_string(rows) + ", " + std::to_string(heights.size()) +
                " heights); the collider is left empty");
    return std::make_unique<btEmptyShape>();
  }
  // Bullet reads the heights in place. The copy shields the shape from edits to `heights`, which
  // take effect when makeShape() runs again.
  data_ = heights;
  auto [lo, hi] = std::minmax_element(data_.begin(), data_.end());
  // The small addition gives a flat field a height range above zero. The 1 before PHY_FLOAT makes
  // y the up axis.
  auto shape = std::make_unique<btHeightfieldTerrainShape>(columns, rows, data_.data(), 1.0f, *lo,
                                                           *hi + 1e-4f, 1, PHY_FLOAT, false);
  // Bullet's grid points lie one unit apart, so the cell size goes into the x and z scaling.
  shape->setLocalScaling(btVector3(cellSize * std::fabs(s.x), std::fabs(s.y), cellSize * std::fabs(s.z)));
  return shape;
}

Vec3 HeightFieldCollider::shapeOrigin(Vec3 s) const {
  // An invalid field may have no heights, and then there is no lowest or highest one to read.
  if (!validField(*this)) return scale3(center, s);
  // Reads `heights` and not `data_`, because buildBody() asks for the origin before makeShape()
  // has filled the copy. The range must match the one given to Bullet: heights from 0 to 10 at y
  // scale 1 lift the origin by about 5, putting the surface back at its stated heights.
  auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  return scale3(center, s) + Vec3{0, (*lo + *hi + 1e-4f) * 0.5f * std::fabs(s.y), 0};
}

}  // namespace cm
