// A camera: the renderer draws the scene from the first active, enabled
// camera (highest depth wins when several are active).
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/component.h"
#include "platform/reflect.h"

namespace cm {

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.05f;  // m
  float farClip = 500;     // m
  int depth = 0;
  Color background{0.55f, 0.65f, 0.75f, 1};
  std::string viewName;  // what the front end calls this view ("Side", "Chase")

  static void describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClip", &Camera::nearClip);
    t.field("farClip", &Camera::farClip);
    t.field("depth", &Camera::depth);
    t.field("viewName", &Camera::viewName);
    t.field("background", &Camera::background);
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

}  // namespace cm
