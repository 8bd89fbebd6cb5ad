// A camera: the renderer draws the scene from the first active, enabled
// camera (highest depth wins when several are active).
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/component.h"
#include "platform/reflect.h"

namespace cm {

class SceneObject;

// How a camera's picture is cut from what lies before it. A point at
// tangents (u, v) = (x / z, y / z) in the camera's space (x right, y up, z
// forward) lands at normalised device coordinates
// ((u - centreX) / (halfHeight * aspect), (v - centreY) / halfHeight):
// `halfHeight` is the tangent of half the vertical field of view, and the
// centre is where the middle of the screen looks. A framed camera's lens
// need not be centred on its axis, like a shifted lens of an architect's camera.
struct Lens {
  float halfHeight = 0.57735f;  // 60 degrees
  float centreX = 0, centreY = 0;
  // Normalised device coordinates of a point in the camera's space (z > 0).
  float ndcX(Vec3 p, float aspect) const { return (p.x / p.z - centreX) / (halfHeight * aspect); }
  float ndcY(Vec3 p) const { return (p.y / p.z - centreY) / halfHeight; }
};

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.05f;  // m
  float farClip = 500;     // m
  int depth = 0;
  Color background{0.55f, 0.65f, 0.75f, 1};
  std::string viewName;  // what the front end calls this view ("Side", "Chase")
  // On a screen held upright the picture's centre sits this fraction of the
  // screen's height above its middle (see framedLift): a view whose subject
  // would sit behind the controls and instruments of the lower half looks
  // a little lower instead.
  float uprightLift = 0;
  // A lens a framing component worked out for this frame (see Lens); the
  // field of view and the lift apply without one. Not scene data.
  std::optional<Lens> framedLens;

  static void describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClip", &Camera::nearClip);
    t.field("farClip", &Camera::farClip);
    t.field("depth", &Camera::depth);
    t.field("viewName", &Camera::viewName);
    t.field("background", &Camera::background);
    t.field("uprightLift", &Camera::uprightLift);
  }
};

// The vertical field of view a camera is drawn with at a window aspect
// (width / height). Its field of view is vertical, so on a portrait screen the
// picture would lose its sides: below 4:3 the vertical field widens until the
// horizontal field is what it would be at 4:3. The renderer and picking both use it.
inline float framedFieldOfView(float verticalDegrees, float aspect) {
  constexpr float kNarrowest = 4.0f / 3.0f;
  if (aspect >= kNarrowest || aspect <= 0) return verticalDegrees;
  const float half = std::tan(verticalDegrees * kDeg2Rad * 0.5f) * kNarrowest / aspect;
  return std::min(2.0f * std::atan(half) / kDeg2Rad, 120.0f);
}

// How far up a camera's picture is moved on a screen of this aspect, in
// normalised device coordinates (2 is the screen's height): none on a square
// or wider screen, all of `uprightLift` from 9:16 and narrower, in between
// in proportion. The renderer and picking both use it.
inline float framedLift(float uprightLift, float aspect) {
  constexpr float kSquare = 1.0f, kPhone = 9.0f / 16.0f;
  const float t = std::clamp((kSquare - aspect) / (kSquare - kPhone), 0.0f, 1.0f);
  return 2.0f * uprightLift * t;
}

// The lens a camera is drawn with on a screen of this aspect: its framed
// lens when it has one, else its field of view widened and lifted as above.
// The renderer, picking and the layout report all use it.
inline Lens lensOf(const Camera* cam, float aspect) {
  Lens lens;
  if (!cam) return lens;
  if (cam->framedLens) return *cam->framedLens;
  lens.halfHeight = std::tan(framedFieldOfView(cam->fieldOfView, aspect) * kDeg2Rad * 0.5f);
  // A lift of l moves the picture up by l in device coordinates: the centre looks l lower.
  lens.centreY = -framedLift(cam->uprightLift, aspect) * lens.halfHeight;
  return lens;
}

// A camera that can be sent to frame one part of the mechanism (the
// mechanic's orbit camera). An empty part sends it back to the whole.
class PartFocus {
 public:
  virtual ~PartFocus() = default;
  virtual void Focus(Ref<SceneObject> part) = 0;
  virtual Ref<SceneObject> focused() const = 0;
};

}  // namespace cm
