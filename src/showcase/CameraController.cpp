#include "showcase/CameraController.h"

#include <algorithm>
#include <cmath>

#include "platform/errors.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/world.h"
#include "rig/rig_types.h"

namespace cm {

Vec3 CameraController::TargetPoint() const {
  return ViewPoints ? ViewPoints->GetCurrentPoint() : Vec3::zero();
}

void CameraController::onLateFrame() {
  const float dt = time().unscaledDeltaTime;
  const Input& input = world().input();

  // A view point set without any points has nothing to follow: the pivot stays.
  if (!ViewPoints || !ViewPoints->AllPoints.isEmpty()) {
    const float t = clamp01(dt * MoveSpeed);
    const Vec3 p = node().position();
    node().setPosition(p + (TargetPoint() - p) * t);
  }

  if (input.getMouseButton(0))
    mouseUpdate();
  else
    MousePos = Vec3::zero();

  zoom(input.mouseScroll, dt);
  pinch(input.pinchScale);

  if (input.touchCount() > 0) touchUpdate();
  keepAboveFloor();
}

Node& CameraController::cameraChild() {
  Node* camera = node().child(0);
  if (!camera) throw MissingReference("camera child");
  return *camera;
}

void CameraController::zoom(float scroll, float dt) {
  if (scroll == 0) return;
  Node& camera = cameraChild();
  const float target = scroll > 0 ? kNearestZ : kFarthestZ;
  TransformExtensions::SetLocalZ(camera, moveTowards(camera.localPosition().z, target, dt * ZoomSpeed));
}

void CameraController::pinch(float scale) {
  // The camera's distance shrinks by the ratio of the fingers' spread to the
  // last frame's: fingers spread twice as far bring it twice as near, in as
  // many frames as the fingers take.
  if (scale == 1 || !(scale > 0) || !std::isfinite(scale)) return;
  Node& camera = cameraChild();
  const float distance = -camera.localPosition().z / scale;
  TransformExtensions::SetLocalZ(camera, -std::clamp(distance, kPinchNearest, -kFarthestZ));
}

void CameraController::keepAboveFloor() {
  // Without its camera child only a zoom is an error (it has nothing to move).
  if (!node().child(0)) return;
  Node& camera = *node().child(0);
  const float lowest = FloorHeight + kFloorClearance;
  const float distance = -camera.localPosition().z;
  if (camera.position().y >= lowest || !(distance > 0)) return;
  // The camera sits `distance` behind the pivot along its forward axis, so it
  // stands distance × sin(pitch) above the pivot: the pitch that puts it on
  // the lowest height, the yaw kept and no roll.
  const float sine = std::clamp((lowest - node().position().y) / distance, -1.0f, 1.0f);
  node().setRotation(Quat::euler(std::asin(sine) * kRad2Deg, node().eulerAngles().y, 0));
}

void CameraController::mouseUpdate() {
  const Vec3 mouse = world().input().mousePosition;
  // A new drag starts from where the mouse is, so the view does not jump.
  if (MousePos.sqrLength() < 1e-10f) MousePos = mouse;
  const Vec3 delta = mouse - MousePos;
  MousePos = mouse;
  Rotate(delta);
}

void CameraController::touchUpdate() {
  Rotate(world().input().touches.front().deltaPosition);
}

void CameraController::Rotate(Vec3 delta) {
  // One pixel turns by one degree: x about up, y about left (pitch), and the
  // roll the two turns leave between them is taken out again at the end.
  const float roll = node().eulerAngles().z;
  Quat q = Quat::angleAxis(delta.x, Vec3::up());
  float pitch = node().eulerAngles().x;
  if (pitch > 180) pitch -= 360;
  if (!((delta.y > 0 && pitch < -85) || (delta.y < 0 && pitch > 85)))
    q = q * Quat::angleAxis(delta.y, Vec3::left());
  node().setRotation(node().rotation() * q);
  TransformExtensions::SetEulerZ(node(), roll);
}

void CameraController::describe(TypeBuilder<CameraController>& t) {
  t.field("MoveSpeed", &CameraController::MoveSpeed);
  t.field("ZoomSpeed", &CameraController::ZoomSpeed);
  t.field("ViewPoints", &CameraController::ViewPoints);
  t.field("FloorHeight", &CameraController::FloorHeight);
}
CM_REGISTER_COMPONENT(CameraController)

}  // namespace cm
