// Car 1's clutch: the pedal state that the engine control unit, the
// differential and the coupling below read, the coupling itself and the
// pressure plate's travel.
//
// The coupling is kinematic. Closed and in gear, the crank body takes the
// gear train's input-shaft velocity (the wheels drive the engine); closed in
// neutral, the input shaft takes the crank's velocity (the engine drives the
// shaft). Open, nothing is copied and the crank turns on its own torque.
#pragma once

#include "platform/component.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace cm {

class GEARMESHSCRIPT;

class clutch : public Component {
 public:
  // true: closed (pedal released), engine coupled to the gear train.
  bool ingage = true;
  Ref<SceneObject> presureplate;  // slides along its local z
  Ref<GEARMESHSCRIPT> gearscript;
  Ref<Rigidbody> cranck;
  float pos = 0;  // the plate's closed local z, captured at start

  // The clutch control: false while the pedal is pressed.
  void ingagecon(bool val);

  void onStart() override;
  void onFrame() override;

  // Extra plate travel, in the plate's local units, when the clutch is open.
  static constexpr float kOpenTravel = 0.00015f;
  static constexpr float kCrankMaxAngularVelocity = 100;  // rad/s

  static void describe(TypeBuilder<clutch>& t);

 private:
  void movePlateTowards(float z, float t);
};

}  // namespace cm
