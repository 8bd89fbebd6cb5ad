// Picking: a ray from the camera the scene is seen through, cast through a
// point of the screen against the parts' shapes (oriented boxes, cylinders,
// gear wheels' and springs' bounds, spheres). Headless, so that taps are
// testable and scripted drives can pick.
#pragma once

#include <optional>

#include "engine/scene.h"
#include "platform/camera.h"
#include "platform/math.h"
#include "platform/part_bounds.h"
#include "platform/ref.h"
#include "platform/shape.h"

namespace cm {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

// Where the scene is seen from: the active, enabled camera of highest depth,
// or the default view of a scene without one.
struct View {
  Vec3 position{0, 3, -8};
  Quat rotation = Quat::lookRotation(Vec3{0, -3, 8});
  const Camera* camera = nullptr;  // its lens (lensOf); a 60 degree one without
};
const Camera* activeCamera(const Scene& scene);
View viewOf(const Scene& scene);

// The ray through pixel (x, y) of a width × height picture, x to the right
// and y down from the top-left corner.
Ray screenRay(const View& view, float x, float y, int width, int height);

// Where a world point lands on a width × height picture (x right, y down);
// none behind the camera.
struct ScreenPoint {
  float x = 0, y = 0;
};
std::optional<ScreenPoint> screenPoint(const View& view, Vec3 world, int width, int height);

// Distance along the ray to where it enters the shape's bounds; none when it
// misses. A ray starting inside reports 0.
std::optional<float> hitDistance(const Ray& ray, const Shape& shape);

// The part (the nearest object at or above a shape that carries a PartInfo)
// under the ray. Opaque shapes of no part hide what lies behind them;
// transparent ones (bodies, casings, ghosted tyres) are looked through; an
// opaque part wins over a transparent one in front of it, so a ghosted case
// never hides the gears inside.
Ref<SceneObject> pickPart(const Scene& scene, const Ray& ray);

// How far from a fingertip's centre a tap still means a part: about 7 mm, 44
// pixels at density 1 (160 pixels per inch), in the pixels the tap is given in.
constexpr float kFingerRadiusAtDensity1 = 44;
inline float fingerRadius(float density) {
  return kFingerRadiusAtDensity1 * density;
}

// The part a tap at pixel (x, y) of a width × height view means: of the parts
// seen within `radius` pixels of it, the one nearest the tap's centre, the
// front-most of those equally near. Rays through rings around the centre
// find them, each as pickPart would; opaque parts come before transparent
// ones anywhere within the radius, as they do along one ray.
Ref<SceneObject> pickNear(const Scene& scene, const View& view, float x, float y, int width, int height,
                          float radius);

}  // namespace cm
