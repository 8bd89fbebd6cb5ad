// The mechanic's camera: an orbit about a car's mechanism (the parts with a
// part description), in the car's own frame, so it goes where the car goes.
// A drag turns it about the mechanism, the wheel or a pinch moves it nearer
// or farther; at the start and after every Focus it stands where the subject
// (the whole mechanism, or one part) fills the free part of the screen.
// It never goes below the car's floor plane (the ground the tyres stand on),
// never into a part's bounds, and comes no nearer than the distance at which
// the part nearest to it still fits on screen. Focus flies it to one part,
// eased over FlyTime seconds, and keeps that part framed as the car moves
// and the part turns or slides. Like the showcase's orbit camera it runs on
// real time, so it stays responsive in slow motion.
#pragma once

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/part_bounds.h"
#include "platform/reflect.h"

namespace cm {

class MechanicCamera : public Component, public PartFocus {
 public:
  // The car whose mechanism is shown; the camera's topmost ancestor when empty.
  Ref<SceneObject> car;
  // Where the camera looks from: degrees about the car's up from its forward
  // axis (90 is the car's right side), and degrees above its floor plane.
  float yaw = 285;
  float pitch = 28;
  // Distance over the distance at which the subject fills the free area.
  float zoom = 1;
  float OrbitSpeed = 0.35f;  // degrees per pixel dragged
  float ZoomStep = 0.12f;    // fraction of the distance per notch of the wheel
  float MaxZoom = 3;
  float FlyTime = 0.5f;         // seconds of real time
  float fill = 0.9f;            // of the free area the whole mechanism takes
  float partFill = 0.6f;        // of the free area's narrower side a focused part takes
  float clearance = 0.12f;      // metres kept from every part's bounds
  float floorClearance = 0.3f;  // metres kept above the floor plane

  void Focus(Ref<SceneObject> part) override;
  Ref<SceneObject> focused() const override { return focus_; }

  void onLateFrame() override;
  void onDisable() override;

  static void describe(TypeBuilder<MechanicCamera>& t);

 private:
  struct Subject {
    Vec3 centre;         // in the car's frame
    float distance = 1;  // at which it fills the free area
    float nearest = 0;   // no nearer than this (a focused part's own fit)
    // 1 for the whole mechanism, whose box the lens centres in the free
    // area; 0 for a part, which sits on the camera's axis; between in flight.
    float whole = 1;
  };
  // The whole mechanism without a part.
  Subject subject(const SceneObject* part, const Node& frame, const std::vector<PartBox>& boxes,
                  const std::vector<Vec3>& corners, const Lens& lens);
  void readInput(float dt);
  Vec3 orbitDirection() const;  // from the subject towards the camera, in the car's frame

  Ref<SceneObject> focus_;
  Vec3 mousePos_;
  bool dragging_ = false;
  bool placed_ = false;
  // The flight from the last subject to the new one.
  bool flying_ = false;
  bool flyFromWhole_ = false;  // focused before it was first drawn
  float flightStart_ = 0;
  Subject from_;
  Subject shown_;  // the subject as last shown (mid-flight included)
  PartBoxCache boxes_;
};

}  // namespace cm
