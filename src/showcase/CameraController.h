// The showcase's orbit camera. The component's node is a pivot that glides to
// the current view point of the selected car, turns under mouse or touch drags
// and moves its first child (the camera) nearer or farther with the scroll
// wheel. It runs on real time, so it stays responsive in slow motion or pause.
#pragma once

#include "platform/component.h"
#include "platform/reflect.h"
#include "showcase/ViewPoints.h"

namespace cm {

class CameraController : public Component {
 public:
  float MoveSpeed = 25;  // follow rate: fraction of the remaining distance per second
  float ZoomSpeed = 10;  // m per second of real time
  Vec3 MousePos;         // screen pixels (z unused) at the previous frame of a drag; zero while idle
  Ref<cm::ViewPoints> ViewPoints;

  void SetViewPoints(Ref<cm::ViewPoints> vp) { ViewPoints = vp; }

  void onLateFrame() override;

  static void describe(TypeBuilder<CameraController>& t);

 private:
  // Camera child's local z is kept between these: 0 at the pivot, -5 behind it.
  static constexpr float kNearestZ = 0;
  static constexpr float kFarthestZ = -5;

  // The current view point in world space, or the world origin without view points.
  Vec3 TargetPoint() const;
  void mouseUpdate();
  void touchUpdate();
  void Rotate(Vec3 delta);
  void zoom(float scroll, float dt);
};

}  // namespace cm
