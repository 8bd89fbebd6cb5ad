#include "app/MechanicCamera.h"

#include <algorithm>
#include <cmath>

#include "app/CameraFraming.h"
#include "platform/framing.h"
#include "platform/input.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "platform/world.h"

namespace cm {
namespace {

constexpr float kLowestPitch = -80, kHighestPitch = 85;

// The free area's narrower half-angle, as a tangent, through an aimed lens.
float narrowHalf(const Lens& lens, const Screen& screen) {
  const DeviceArea d(screen.freeView);
  return std::min(lens.halfHeight * d.height() * 0.5f, lens.halfHeight * screen.aspect() * d.width() * 0.5f);
}

// How far from its centre a sphere of `radius` fills `fill` of that half-angle.
float sphereDistance(float radius, float narrow, float fill) {
  const float t = std::max(fill * narrow, 1e-3f);
  return radius * std::sqrt(1 + 1 / (t * t));
}

float smoothstep(float t) {
  t = clamp01(t);
  return t * t * (3 - 2 * t);
}

Vec3 toWorld(const Node& frame, Vec3 local) {
  return frame.position() + frame.rotation() * local;
}

}  // namespace

void MechanicCamera::Focus(Ref<SceneObject> part) {
  focus_ = part;
  zoom = 1;
  if (placed_) {
    from_ = shown_;
    flying_ = true;
    flightStart_ = world().time().unscaledTime;
  } else {
    flyFromWhole_ = static_cast<bool>(part);
  }
}

Vec3 MechanicCamera::orbitDirection() const {
  const float p = pitch * kDeg2Rad, y = yaw * kDeg2Rad;
  return {std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y)};
}

void MechanicCamera::readInput(float dt) {
  (void)dt;
  const Input& input = world().input();
  Vec3 delta;
  if (input.getMouseButton(0)) {
    // A new drag starts where the mouse is, so the view does not jump.
    if (!dragging_) mousePos_ = input.mousePosition;
    delta = input.mousePosition - mousePos_;
    mousePos_ = input.mousePosition;
    dragging_ = true;
  } else {
    dragging_ = false;
  }
  if (input.touchCount() == 1) delta += input.touches.front().deltaPosition;
  yaw = repeat(yaw + delta.x * OrbitSpeed, 360);
  // Dragging down lifts the camera to look from above (screen y counts up).
  pitch = clamp(pitch - delta.y * OrbitSpeed, kLowestPitch, kHighestPitch);
  if (input.mouseScroll != 0) zoom = clamp(zoom * std::pow(1 - ZoomStep, input.mouseScroll), 0.01f, MaxZoom);
  // Fingers spread twice as far bring it twice as near.
  if (input.pinchScale > 0 && input.pinchScale != 1) zoom = clamp(zoom / input.pinchScale, 0.01f, MaxZoom);
}

MechanicCamera::Subject MechanicCamera::subject(const SceneObject* part, const Node& frame,
                                                const std::vector<PartBox>& boxes,
                                                const std::vector<Vec3>& corners, const Lens& lens) {
  const Screen& screen = world().screen();
  const float narrow = narrowHalf(lens, screen);
  Subject s;
  if (part) {
    const Bounds b = boundsOf(boxesOfPart(*part), &frame);
    if (!b.empty()) {
      s.centre = b.centre();
      s.distance = sphereDistance(b.radius(), narrow, partFill);
      s.nearest = sphereDistance(b.radius(), narrow, 1);
      s.whole = 0;
      return s;
    }
  }
  // The whole mechanism: from a far start, the distance at which its corners,
  // seen from the orbit's direction, just fill the free area. The picture
  // shrinks about as the distance grows, so a few rounds settle it.
  const Bounds b = boundsOf(boxes, &frame);
  s.centre = b.centre();
  const Vec3 centre = toWorld(frame, s.centre), dir = frame.rotation() * orbitDirection();
  const Quat look = Quat::lookRotation(-dir, frame.up());
  float d = sphereDistance(b.radius(), narrow, fill);
  for (int round = 0; round < 6; ++round) {
    const float room = roomFor(tangentBox(corners, centre + dir * d, look), lens.halfHeight, screen.freeView,
                               screen.aspect(), fill);
    d = std::max(d / room, b.radius());
  }
  s.distance = d;
  return s;
}

void MechanicCamera::onLateFrame() {
  Camera* camera = object().findComponent<Camera>();
  if (!camera) return;
  const SceneObject& carObject = framedCar(node(), car);
  const Node& frame = carObject.node();
  const std::vector<PartBox>& boxes = boxes_.boxes(carObject);
  if (boxes.empty()) return;
  const Screen& screen = world().screen();
  const Lens lens = aimedLens(camera->fieldOfView, screen.freeView, screen.aspect());
  const float narrow = narrowHalf(lens, screen);

  const float lastYaw = yaw, lastPitch = pitch;
  readInput(world().time().unscaledDeltaTime);
  if (focus_ && !focus_->activeInHierarchy()) Focus({});

  const std::vector<Vec3> corners = cornersOf(boxes);
  Subject s = subject(focus_.tryGet(), frame, boxes, corners, lens);
  if (flyFromWhole_) {
    // Sent to a part before it was first drawn: it sets out from the whole.
    from_ = subject(nullptr, frame, boxes, corners, lens);
    flyFromWhole_ = false;
    flying_ = true;
    flightStart_ = world().time().unscaledTime;
  }
  if (flying_) {
    const float e = smoothstep((world().time().unscaledTime - flightStart_) / std::max(FlyTime, 1e-3f));
    s.centre = lerp(from_.centre, s.centre, e);
    s.distance = from_.distance + (s.distance - from_.distance) * e;
    s.nearest = from_.nearest + (s.nearest - from_.nearest) * e;
    s.whole = from_.whole + (s.whole - from_.whole) * e;
    flying_ = e < 1;
  }
  shown_ = s;

  // The floor plane: the bottom of the mechanism, where the tyres meet the ground.
  float floorY = 1e30f;
  for (Vec3 c : corners) floorY = std::min(floorY, frame.inverseTransformPoint(c).y);
  floorY += floorClearance;
  const Vec3 centreW = toWorld(frame, s.centre);

  // Zoom in no nearer than the subject still fits, nor than the part nearest the camera.
  float distance = std::max(s.distance * zoom, s.nearest);
  zoom = std::max(zoom, s.nearest / std::max(s.distance, 1e-6f));
  struct Ball {
    Vec3 centre;
    float radius;
  };
  std::vector<Ball> balls;
  for (size_t i = 0; i + 7 < corners.size(); i += 8)
    balls.push_back({(corners[i] + corners[i + 7]) * 0.5f, (corners[i + 7] - corners[i]).length() * 0.5f});
  Vec3 eye;
  for (int round = 0; round < 4; ++round) {
    // Keep above the floor: the lowest pitch at this distance.
    const float lowest = std::asin(clamp((floorY - s.centre.y) / distance, -1.0f, 1.0f)) / kDeg2Rad;
    if (pitch < lowest) pitch = std::min(lowest, kHighestPitch);
    const Vec3 dir = frame.rotation() * orbitDirection();
    eye = centreW + dir * distance;
    // The part nearest the eye must still fit: far enough from its centre.
    const Ball* nearest = nullptr;
    float gap = 1e30f;
    for (const Ball& b : balls)
      if (const float g = (eye - b.centre).length() - b.radius; g < gap) gap = g, nearest = &b;
    bool moved = false;
    if (nearest && !focus_) {
      const float need = sphereDistance(nearest->radius, narrow, 1);
      const float have = (eye - nearest->centre).length();
      if (have < need) {
        distance += need - have;
        moved = true;
      }
    }
    // Out of every part's bounds along the line of sight.
    for (int pass = 0; pass < 32; ++pass) {
      const Vec3 at = centreW + dir * distance;
      auto inside = std::find_if(boxes.begin(), boxes.end(),
                                 [&](const PartBox& b) { return b.contains(at, clearance); });
      if (inside == boxes.end()) break;
      distance += inside->exit(at, dir, clearance) + 1e-3f;
      moved = true;
    }
    eye = centreW + dir * distance;
    if (!moved) break;
  }

  const float eyeY = frame.inverseTransformPoint(eye).y;
  const bool clear =
      eyeY >= floorY - 1e-3f &&
      std::none_of(boxes.begin(), boxes.end(), [&](const PartBox& b) { return b.contains(eye, 0); });
  if (!clear && placed_) {
    // A pose the rules cannot mend: stay where the camera was.
    yaw = lastYaw, pitch = lastPitch;
    return;
  }
  const Quat look = Quat::lookRotation(centreW - eye, frame.up());
  node().setPositionAndRotation(eye, look);
  // The whole mechanism's box is not centred on its middle as seen from an
  // angle: the lens moves it to the free area's centre.
  Lens shown = lens;
  if (s.whole > 0) {
    const Lens centred = centredOn(lens, tangentBox(corners, eye, look), screen.freeView, screen.aspect());
    shown.centreX += (centred.centreX - lens.centreX) * s.whole;
    shown.centreY += (centred.centreY - lens.centreY) * s.whole;
  }
  camera->framedLens = shown;
  placed_ = true;
}

void MechanicCamera::onDisable() {
  if (Camera* camera = object().findComponent<Camera>()) camera->framedLens.reset();
  dragging_ = false;
}

void MechanicCamera::describe(TypeBuilder<MechanicCamera>& t) {
  t.field("car", &MechanicCamera::car);
  t.field("yaw", &MechanicCamera::yaw);
  t.field("pitch", &MechanicCamera::pitch);
  t.field("zoom", &MechanicCamera::zoom);
  t.field("OrbitSpeed", &MechanicCamera::OrbitSpeed);
  t.field("ZoomStep", &MechanicCamera::ZoomStep);
  t.field("MaxZoom", &MechanicCamera::MaxZoom);
  t.field("FlyTime", &MechanicCamera::FlyTime);
  t.field("fill", &MechanicCamera::fill);
  t.field("partFill", &MechanicCamera::partFill);
  t.field("clearance", &MechanicCamera::clearance);
  t.field("floorClearance", &MechanicCamera::floorClearance);
}
CM_REGISTER_COMPONENT(MechanicCamera)

}  // namespace cm
