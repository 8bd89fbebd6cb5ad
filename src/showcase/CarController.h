// A key-driven car on the showcase stand. The named input axes become ramped
// throttle, brake and steer values, applied once per physics step to the
// car's physics wheels. Only the car the showcase controller has enabled
// follows the player; every other car brakes.
#pragma once

#include "platform/component.h"
#include "platform/drive_state.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace cm {

class CarController : public Component, public DriveStateSource {
 public:
  // One wheel entry of the driving or steering list.
  struct WheelPreset {
    Ref<PhysicsWheel> WheelCollider;
    float BrakeTorque = 1;  // brake factor: multiplies MaxBrakeTorque
    float SteerAngle = 25;  // degrees at full steering

    // A missing wheel is reported under the list's name.
    void setFieldName(const char* n) { WheelCollider.setFieldName(n); }
    bool operator==(const WheelPreset& o) const {
      return WheelCollider == o.WheelCollider && BrakeTorque == o.BrakeTorque && SteerAngle == o.SteerAngle;
    }
    static void describe(StructBuilder<WheelPreset>& b);
  };

  float MaxMotorTorque = 1500;           // N·m per driving wheel at full throttle
  float MaxBrakeTorque = 500;            // N·m at full brake for a brake factor of 1
  float AccelerationTorque = 1;          // throttle ramp, units per second
  float AccelerationBrakeTorque = 0.5f;  // brake ramp, units per second
  float AccelerationSteer = 10;          // steer ramp, units per second
  Ref<SceneObject> COM;                  // its local position becomes the centre of mass
  Array<WheelPreset> DrivingWheels;      // motor and brake torque
  Array<WheelPreset> SteeringWheels;     // steer angle and brake torque
  Ref<Rigidbody> RB;                     // found at creation on this object
  float CurrentAcceleration = 0;         // -1 to 1
  float CurrentBrake = 0;                // 0 to 1
  float CurrentSteer = 0;                // -1 to 1
  // Whether this car takes the player's input; the showcase controller sets it.
  bool Enable = false;

  CarController() { RB.setFieldName("RB"); }

  void onCreate() override;
  void onFrame() override;
  void onPhysicsStep() override;
  // The inspector's view: a chassis with no engine or gearbox, driving its
  // wheels while the throttle is open, as if always in gear.
  DriveState driveState() const override;

  static void describe(TypeBuilder<CarController>& t);
};

}  // namespace cm
