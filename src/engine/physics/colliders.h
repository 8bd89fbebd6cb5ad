// Collider components: primitive shapes (box, sphere, capsule, cylinder) and
// static ground shapes (triangle mesh, height field). A collider belongs to
// the nearest rigid body on its object or up its parents; without one it is
// static. Triggers are separate collision objects that only report entries.
#pragma once

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "platform/physics.h"
#include "platform/reflect.h"

namespace cm {

class PhysicsWorld;
class RigidbodyImpl;

class ColliderImpl : public Collider {
 public:
  ~ColliderImpl() override;
  Ref<Rigidbody> attachedRigidbody() const override;

  void onEnable() override;
  void onDisable() override;

  // ---- engine side ----
  // The Bullet shape for this collider at the given node scale, in the node's
  // frame offset by `center`.
  virtual std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const = 0;
  // Volume at the given scale, m³: a body's mass is shared among its colliders by volume.
  virtual float volume(Vec3 scale) const = 0;
  // Inertia tensor (diagonal, shape frame) of a solid of unit mass, for the mass properties.
  virtual Vec3 unitInertia(Vec3 scale) const = 0;
  // Where the shape's origin sits in the node's frame (unscaled `center` by default).
  virtual Vec3 shapeOrigin(Vec3 scale) const { return scale3(center, scale); }
  static Vec3 scale3(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

  PhysicsWorld* world = nullptr;
  RigidbodyImpl* owner = nullptr;                        // set by the world; nullptr: static
  std::unique_ptr<btCollisionShape> shape;               // own shape for static objects and triggers
  std::unique_ptr<btCollisionObject> ownObject;          // static object or trigger volume
  int childIndex = -1;                                   // index in the owner's compound shape
  btTransform localOffset = btTransform::getIdentity();  // shape origin in the node frame
  btTransform relative = btTransform::getIdentity();     // trigger on a body: pose in the body's node frame
};

class BoxCollider : public ColliderImpl {
 public:
  Vec3 size = Vec3::one();  // full extents, m
  static void describe(TypeBuilder<BoxCollider>& t);
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
  float volume(Vec3 scale) const override;
  Vec3 unitInertia(Vec3 scale) const override;
};

class SphereCollider : public ColliderImpl {
 public:
  float radius = 0.5f;
  static void describe(TypeBuilder<SphereCollider>& t);
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
  float volume(Vec3 scale) const override;
  Vec3 unitInertia(Vec3 scale) const override;
};

// Capsules and cylinders lie along `direction`: 0 = x, 1 = y, 2 = z.
class CapsuleCollider : public ColliderImpl {
 public:
  float radius = 0.5f;
  float height = 2;  // end to end, caps included
  int direction = 1;
  static void describe(TypeBuilder<CapsuleCollider>& t);
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
  float volume(Vec3 scale) const override;
  Vec3 unitInertia(Vec3 scale) const override;
};

class CylinderCollider : public ColliderImpl {
 public:
  float radius = 0.5f;
  float height = 1;
  int direction = 1;
  static void describe(TypeBuilder<CylinderCollider>& t);
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
  float volume(Vec3 scale) const override;
  Vec3 unitInertia(Vec3 scale) const override;
};

// A static triangle mesh (ground, track). Vertices in the node's space;
// `indices` holds three vertex indices per triangle.
class MeshCollider : public ColliderImpl {
 public:
  MeshCollider();
  ~MeshCollider() override;
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  static void describe(TypeBuilder<MeshCollider>& t);
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
  float volume(Vec3) const override { return 0; }
  Vec3 unitInertia(Vec3) const override { return {}; }

 private:
  mutable std::unique_ptr<btStridingMeshInterface> mesh_;
  mutable std::vector<Vec3> scaled_;
};

// A static height field: `columns` × `rows` heights (row-major, rows along z)
// spaced `cellSize` apart, centred on the node.
class HeightFieldCollider : public ColliderImpl {
 public:
  int columns = 2;
  int rows = 2;
  float cellSize = 1;
  std::vector<float> heights;  // m
  static void describe(TypeBuilder<HeightFieldCollider>& t);
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
  float volume(Vec3) const override { return 0; }
  Vec3 unitInertia(Vec3) const override { return {}; }
  // Bullet centres a height field between its lowest and highest point.
  Vec3 shapeOrigin(Vec3 scale) const override;

 private:
  mutable std::vector<float> data_;
};

}  // namespace cm
