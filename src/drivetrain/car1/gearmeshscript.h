// Car 1's gearbox, built from physics bodies. Every frame the output shaft
// takes the differential's speed, the five gear wheels turn at fixed ratios
// of it and, in gear, the upper and input shafts follow the selected wheel;
// the resulting input-shaft velocity is what the closed clutch gives the
// crank. In neutral the direction reverses: the input shaft follows the
// crank (through the clutch) and the upper shaft follows the input shaft.
// The dog sets slide towards the selected gear's position.
#pragma once

#include <array>

#include "platform/component.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace cm {

class differential;
class ecu;

class GEARMESHSCRIPT : public Component {
 public:
  Array<Ref<Rigidbody>> upgears;  // five gear wheels; wheel i turns at -(i + 1) x the output shaft
  Ref<Rigidbody> downshaft;       // output shaft, driven from the differential
  Ref<Rigidbody> inputshaft;      // clutch side
  Ref<Rigidbody> uppershaft;      // between the input shaft and the gear wheels
  int gear = 0;                   // copy of the engine control unit's gear
  Ref<differential> diffscript;
  Vec3 outvelocity;  // rad/s, world axes: the input shaft's velocity as last computed in gear
  Ref<ecu> ECU;
  Ref<SceneObject> dogset1;                                 // gears 1 and 2
  Ref<SceneObject> dogset2;                                 // gears 3 and 4
  Ref<SceneObject> dogset3;                                 // reverse
  float dog1homepos = 0, dog2homepos = 0, dog3homepos = 0;  // neutral local z, captured at start
  Ref<SceneObject> idealgear;                               // reverse idler model
  Ref<SceneObject> transshaft;                              // copies the output shaft's turn

  void onStart() override;
  void onFrame() override;

  static constexpr float kGearWheelMaxAngularVelocity = 150;  // rad/s
  static constexpr float kShaftMaxAngularVelocity = 100;      // rad/s

  // Output-shaft angular velocity for differential speed w at heading h
  // (degrees, world Euler y in [0, 360)).
  static Vec3 outputShaftVelocity(float w, float headingDeg);
  // Local z that dogset1, dogset2 and dogset3 ease towards in `gear`, given
  // their neutral (home) positions in the same order.
  static std::array<float, 3> dogTargets(int gear, std::array<float, 3> home);

  static void describe(TypeBuilder<GEARMESHSCRIPT>& t);

 private:
  void driveOutputAndGearWheels();
  void wheelstoengine(int gear);
  void enginetowheels(int gear);
};

}  // namespace cm
