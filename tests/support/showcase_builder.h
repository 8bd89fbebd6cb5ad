// Small showcase pieces for tests: an orbit camera with its camera child, and
// selectable cars (a body with a centre-of-mass marker and view points) on
// the real headless engine. Cars on physics wheels come from test_car.h.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/rigidbody_impl.h"
#include "showcase/CameraController.h"
#include "showcase/CarController.h"
#include "showcase/ViewPoints.h"
#include "support/headless.h"

namespace cm::test {

// A CarController filled in before its creation hook, on `body` (which must
// carry a Rigidbody), with a centre-of-mass marker `com` below it.
inline CarController& addCarController(Headless& h, SceneObject& body, Vec3 com = {},
                                       std::vector<CarController::WheelPreset> driving = {},
                                       std::vector<CarController::WheelPreset> steering = {}) {
  SceneObject& marker = h.object("COM");
  marker.node().setParent(&body.node(), false);
  marker.node().setLocalPosition(com);
  auto c = std::make_unique<CarController>();
  c->COM = marker;
  c->DrivingWheels = Array<CarController::WheelPreset>(std::move(driving));
  c->SteeringWheels = Array<CarController::WheelPreset>(std::move(steering));
  CarController& ref = *c;
  body.addComponent(std::move(c));
  return ref;
}

// View points filled in before their creation hook.
inline ViewPoints& addViewPoints(Headless& h, SceneObject& on, std::vector<Vec3> vectors,
                                 std::vector<Node*> markers = {}) {
  (void)h;
  auto vp = std::make_unique<ViewPoints>();
  vp->ViewVectors = Array<Vec3>(std::move(vectors));
  for (Node* m : markers) vp->ViewTransforms.push_back(Ref<Node>(m));
  ViewPoints& ref = *vp;
  on.addComponent(std::move(vp));
  return ref;
}

// A selectable car without wheels: a floating body, with view points unless told otherwise.
struct ShowcaseCar {
  SceneObject* object = nullptr;
  CarController* controller = nullptr;
  ViewPoints* views = nullptr;
};

inline ShowcaseCar addShowcaseCar(Headless& h, const std::string& name, Vec3 position,
                                  std::vector<Vec3> viewVectors = {{0, 1, 0}}, bool withViews = true) {
  ShowcaseCar car;
  car.object = &h.object(name, position);
  auto& rb = car.object->addComponent<RigidbodyImpl>();
  rb.useGravity = false;
  car.controller = &addCarController(h, *car.object);
  if (withViews) car.views = &addViewPoints(h, *car.object, std::move(viewVectors));
  return car;
}

// The orbit camera: a pivot at `position` and its camera child `cameraZ` behind it.
struct OrbitCamera {
  CameraController* controller = nullptr;
  Node* pivot = nullptr;
  Node* camera = nullptr;
};

inline OrbitCamera addOrbitCamera(Headless& h, Vec3 position = {}, float cameraZ = -3) {
  OrbitCamera cam;
  SceneObject& pivot = h.object("camera pivot", position);
  cam.controller = &pivot.addComponent<CameraController>();
  cam.pivot = &pivot.node();
  SceneObject& child = h.object("camera");
  child.node().setParent(cam.pivot, false);
  child.node().setLocalPosition({0, 0, cameraZ});
  cam.camera = &child.node();
  return cam;
}

}  // namespace cm::test
