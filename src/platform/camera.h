// A camera: the renderer draws the scene from the first active, enabled
// camera (highest depth wins when several are active).
#pragma once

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

  static void describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClip", &Camera::nearClip);
    t.field("farClip", &Camera::farClip);
    t.field("depth", &Camera::depth);
    t.field("background", &Camera::background);
  }
};

}  // namespace cm
