#include "engine/inspector/picking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/camera.h"
#include "platform/mesh.h"
#include "platform/scene_object.h"

namespace cm {
namespace {

constexpr float kNone = std::numeric_limits<float>::infinity();

// An interval [lo, hi] of ray parameters; empty when lo > hi.
struct Span {
  float lo = -kNone, hi = kNone;
  // The ends may come in either order, since a ray running down an axis meets the high side first.
  void clip(float a, float b) {
    lo = std::max(lo, std::min(a, b));
    hi = std::min(hi, std::max(a, b));
  }
  std::optional<float> entry() const {
    // A negative hi puts the whole interval behind the ray's origin.
    if (lo > hi || hi < 0) return std::nullopt;
    return std::max(lo, 0.0f);
  }
};

// Keeps the parameters where origin + t·dir lies between lo and hi on one axis.
void slab(Span& s, float origin, float dir, float lo, float hi) {
  // A ray parallel to the slab would divide by nearly zero. It is inside for its whole length or
  // not at all, so the origin alone decides.
  if (std::fabs(dir) < 1e-12f) {
    if (origin < lo || origin > hi) s.lo = kNone;
    return;
  }
  // From -3 with direction 1, a slab of -1 to 1 is crossed from t = 2 to t = 4.
  s.clip((lo - origin) / dir, (hi - origin) / dir);
}

// Keeps the parameters where a·t² + b·t + c ≤ 0.
void quadratic(Span& s, float a, float b, float c) {
  // For a cylinder this is a ray along its axis: the distance from the axis stays constant, so
  // only the sign of c counts.
  if (a < 1e-12f) {
    if (c > 0) s.lo = kNone;
    return;
  }
  const float disc = b * b - 4 * a * c;
  if (disc < 0) {
    s.lo = kNone;
    return;
  }
  const float root = std::sqrt(disc);
  // For a sphere of radius 1 seen from 5 away, a = 1, b = -10 and c = 24, so the roots are 4 and
  // 6.
  s.clip((-b - root) / (2 * a), (-b + root) / (2 * a));
}

std::optional<float> box(Vec3 o, Vec3 d, Vec3 lo, Vec3 hi) {
  Span s;
  for (int i = 0; i < 3; ++i) slab(s, o[i], d[i], lo[i], hi[i]);
  return s.entry();
}

// A solid cylinder along local z, centred on the origin.
std::optional<float> cylinder(Vec3 o, Vec3 d, float radius, float length) {
  Span s;
  slab(s, o.z, d.z, -length * 0.5f, length * 0.5f);
  quadratic(s, d.x * d.x + d.y * d.y, 2 * (o.x * d.x + o.y * d.y), o.x * o.x + o.y * o.y - radius * radius);
  return s.entry();
}

std::optional<float> sphere(Vec3 o, Vec3 d, float radius) {
  Span s;
  quadratic(s, dot(d, d), 2 * dot(o, d), dot(o, o) - radius * radius);
  return s.entry();
}

// A deformed working mesh (a stretched spring) is bounded by its vertices.
std::optional<float> meshBounds(Vec3 o, Vec3 d, const Mesh& mesh) {
  if (mesh.vertices().empty()) return std::nullopt;
  Vec3 lo = mesh.vertices().front(), hi = lo;
  for (Vec3 v : mesh.vertices())
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], v[i]);
      hi[i] = std::max(hi[i], v[i]);
    }
  return box(o, d, lo, hi);
}

// A colour with alpha below 1 counts as transparent whatever the blend mode says.
bool isTransparent(const Shape& s) {
  return s.blend == Shape::Blend::Transparent || s.color.a < 1;
}

}  // namespace

const Camera* activeCamera(const Scene& scene) {
  const Camera* cam = nullptr;
  // The depth comparison is strict, so of cameras at equal depth the first in scene order stays.
  for (const auto& o : scene.objects())
    if (o->alive() && o->activeInHierarchy())
      if (const Camera* c = o->findComponent<Camera>(); c && c->enabled() && (!cam || c->depth > cam->depth))
        cam = c;
  return cam;
}

View viewOf(const Scene& scene) {
  View v;
  if (const Camera* cam = activeCamera(scene)) {
    v.position = cam->node().position();
    v.rotation = cam->node().rotation();
    v.camera = cam;
  }
  return v;
}

Ray screenRay(const View& view, float x, float y, int width, int height) {
  const float w = static_cast<float>(std::max(1, width)), h = static_cast<float>(std::max(1, height));
  const Lens lens = lensOf(view.camera, w / h);
  const float ndcX = 2 * x / w - 1, ndcY = 1 - 2 * y / h;
  const Vec3 local{lens.centreX + ndcX * lens.halfHeight * (w / h), lens.centreY + ndcY * lens.halfHeight, 1};
  return Ray{view.position, (view.rotation * local).normalized()};
}

std::optional<ScreenPoint> screenPoint(const View& view, Vec3 world, int width, int height) {
  const float w = static_cast<float>(std::max(1, width)), h = static_cast<float>(std::max(1, height));
  const Vec3 local = view.rotation.inverse() * (world - view.position);
  if (local.z <= 1e-4f) return std::nullopt;
  // screenRay backwards: the lens's offset centre and its half height at unit distance.
  const Lens lens = lensOf(view.camera, w / h);
  const float ndcX = (local.x / local.z - lens.centreX) / (lens.halfHeight * (w / h));
  const float ndcY = (local.y / local.z - lens.centreY) / lens.halfHeight;
  return ScreenPoint{(ndcX + 1) * 0.5f * w, (1 - ndcY) * 0.5f * h};
}

std::optional<float> hitDistance(const Ray& ray, const Shape& shape) {
  // Into the shape's own space, where its mesh is built; the ray parameter is
  // unchanged by the affine map, so distances stay in world metres.
  const Node& n = shape.node();
  const Vec3 scale = n.lossyScale();
  if (scale.x == 0 || scale.y == 0 || scale.z == 0) return std::nullopt;
  const Quat back = n.rotation().inverse();
  const Vec3 inv{1 / scale.x, 1 / scale.y, 1 / scale.z};
  const Vec3 o = back * (ray.origin - n.position()), d = back * ray.direction;
  const Vec3 lo{o.x * inv.x, o.y * inv.y, o.z * inv.z}, dir{d.x * inv.x, d.y * inv.y, d.z * inv.z};

  if (const MeshHolder* holder = shape.object().findComponent<MeshHolder>(); holder && holder->mesh())
    return meshBounds(lo, dir, *holder->mesh());
  switch (shape.mesh) {
    case Shape::Mesh::Box: return box(lo, dir, shape.size * -0.5f, shape.size * 0.5f);
    case Shape::Mesh::Cylinder:
    case Shape::Mesh::GearWheel:
    case Shape::Mesh::Tyre:
    case Shape::Mesh::Rim: return cylinder(lo, dir, shape.radius, shape.length);
    case Shape::Mesh::CoilSpring:
      return cylinder(lo, dir, shape.radius + shape.wireRadius, shape.length + 2 * shape.wireRadius);
    case Shape::Mesh::Sphere: return sphere(lo, dir, shape.radius);
  }
  return std::nullopt;
}

namespace {

struct Nearest {
  float t = kNone;
  SceneObject* part = nullptr;
  void consider(float at, SceneObject* p) {
    if (at < t) t = at, part = p;
  }
};

// What one ray sees: the nearest opaque and transparent parts, each only if
// no opaque shape of no part lies before it.
struct RayHits {
  Nearest opaque, transparent;
};

// The scene's visible shapes, each with the part it belongs to.
struct Seen {
  const Shape* shape;
  SceneObject* part;
};

template <class Keep>
std::vector<Seen> visibleShapes(const Scene& scene, Keep keep) {
  std::vector<Seen> out;
  for (const auto& o : scene.objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      const auto* s = dynamic_cast<const Shape*>(c.get());
      if (s && c->alive() && s->enabled() && s->visible && keep(*s)) out.push_back({s, owningPart(*o)});
    }
  }
  return out;
}

RayHits hitsAlong(const std::vector<Seen>& shapes, const Ray& ray) {
  RayHits hits;
  float blocker = kNone;
  for (const Seen& seen : shapes) {
    const std::optional<float> t = hitDistance(ray, *seen.shape);
    if (!t) continue;
    if (seen.part)
      (isTransparent(*seen.shape) ? hits.transparent : hits.opaque).consider(*t, seen.part);
    else if (!isTransparent(*seen.shape))
      blocker = std::min(blocker, *t);
  }
  if (!(hits.opaque.t < blocker)) hits.opaque = {};
  if (!(hits.transparent.t < blocker)) hits.transparent = {};
  return hits;
}

// A sphere about the shape's node that holds all of its bounds, in world metres.
float boundingRadius(const Shape& shape) {
  float r = 0;
  if (const MeshHolder* holder = shape.object().findComponent<MeshHolder>(); holder && holder->mesh()) {
    for (Vec3 v : holder->mesh()->vertices()) r = std::max(r, v.length());
  } else {
    switch (shape.mesh) {
      case Shape::Mesh::Box: r = (shape.size * 0.5f).length(); break;
      case Shape::Mesh::Sphere: r = shape.radius; break;
      default: {
        const float radius = shape.radius + shape.wireRadius, half = shape.length * 0.5f + shape.wireRadius;
        r = std::sqrt(radius * radius + half * half);
      }
    }
  }
  const Vec3 scale = shape.node().lossyScale();
  return r * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}

}  // namespace

Ref<SceneObject> pickPart(const Scene& scene, const Ray& ray) {
  const RayHits hits = hitsAlong(visibleShapes(scene, [](const Shape&) { return true; }), ray);
  if (hits.opaque.part) return Ref<SceneObject>(hits.opaque.part);
  if (hits.transparent.part) return Ref<SceneObject>(hits.transparent.part);
  return {};
}

Ref<SceneObject> pickNear(const Scene& scene, const View& view, float x, float y, int width, int height,
                          float radius) {
  radius = std::max(0.0f, radius);
  const Ray centre = screenRay(view, x, y, width, height);
  // The cone of rays within the radius, widened a little: only shapes whose
  // bounding spheres reach into it can be hit.
  float cone = 0;
  for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
    const Ray edge = screenRay(view, x + dx * radius, y + dy * radius, width, height);
    cone = std::max(cone, std::acos(std::clamp(dot(edge.direction, centre.direction), -1.0f, 1.0f)));
  }
  cone *= 1.05f;
  const std::vector<Seen> shapes = visibleShapes(scene, [&](const Shape& s) {
    const Vec3 to = s.node().position() - centre.origin;
    const float d = to.length(), r = boundingRadius(s);
    if (d <= r) return true;
    const float off = std::acos(std::clamp(dot(to, centre.direction) / d, -1.0f, 1.0f));
    return off <= cone + std::asin(r / d);
  });

  // The centre, then rings outwards a few pixels apart, each with points as
  // far apart as the rings: the first ring that finds a part holds the
  // nearest, and within it the smallest depth is the front-most.
  constexpr float kSpacing = 4;  // pixels
  const int rings = static_cast<int>(std::ceil(radius / kSpacing));
  struct Best {
    Nearest hit;
    int ring = std::numeric_limits<int>::max();
    void consider(const Nearest& n, int r) {
      if (!n.part) return;
      if (r < ring || (r == ring && n.t < hit.t)) hit = n, ring = r;
    }
  } opaque, transparent;
  for (int ring = 0; ring <= rings && !opaque.hit.part; ++ring) {
    const float r = rings ? radius * static_cast<float>(ring) / static_cast<float>(rings) : 0;
    const int points = ring == 0 ? 1 : static_cast<int>(std::ceil(2 * kPi * r / kSpacing));
    for (int i = 0; i < points; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(points);
      const RayHits hits =
          hitsAlong(shapes, screenRay(view, x + r * std::cos(a), y + r * std::sin(a), width, height));
      opaque.consider(hits.opaque, ring);
      transparent.consider(hits.transparent, ring);
    }
  }
  if (opaque.hit.part) return Ref<SceneObject>(opaque.hit.part);
  if (transparent.hit.part) return Ref<SceneObject>(transparent.hit.part);
  return {};
}

}  // namespace cm
