// The showcase's orbit camera. The component's node is a pivot that glides to
// the current view point of the selected car, turns under mouse or one-finger
// drags and moves its first child (the camera) nearer or farther with the
// scroll wheel or two fingers' pinch. It runs on real time, so it stays
// responsive in slow motion or pause.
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
  // World height of the floor the camera stays above, turning no lower than
  // it allows; by default far below any scene, for a scene with no floor.
  float FloorHeight = -1000;

  void SetViewPoints(Ref<cm::ViewPoints> vp) { ViewPoints = vp; }

  void onLateFrame() override;

  static void describe(TypeBuilder<CameraController>& t);

 private:
  // Camera child's local z is kept between these: 0 at the pivot, -5 behind it.
  static constexpr float kNearestZ = 0;
  static constexpr float kFarthestZ = -5;
  // A pinch stops this far from the pivot: nearer, the camera would be inside the car.
  static constexpr float kPinchNearest = 1.5f;
  // The camera's eye keeps this far above the floor.
  static constexpr float kFloorClearance = 0.15f;

  // The current view point in world space, or the world origin without view points.
  Vec3 TargetPoint() const;
  void mouseUpdate();
  void touchUpdate();
  void Rotate(Vec3 delta);
  void zoom(float scroll, float dt);
  void pinch(float scale);
  void keepAboveFloor();
  Node& cameraChild();
};

}  // namespace cm
