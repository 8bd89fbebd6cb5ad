/*
 * Turns key input into wheel forces in two stages. Once per frame the axes are ramped into
 * CurrentAcceleration, CurrentBrake and CurrentSteer; the physics step then scales these shares by
 * the torque and angle limits and writes them to the wheels. Those three fields are the only link
 * between the stages, so physics steps that fall between two frames repeat the same values. The
 * reported drive state is read back from the wheels, not from the input.
 */
#include "showcase/CarController.h"

#include "platform/input.h"
#include "platform/node.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "platform/world.h"

namespace cm {

void CarController::onCreate() {
  // A selection made before this point would be undone here, so a car has to be enabled after its
  // creation.
  Enable = false;
  RB = object().getComponent<Rigidbody>();
  RB->setCenterOfMass(COM->node().localPosition());
  RB->resetInertiaTensor();
}

void CarController::onFrame() {
  const Input& input = world().input();
  const float v = input.getAxis("Vertical");
  const float h = input.getAxis("Horizontal");
  // Scaled frame time: the ramps slow down and stop with the time scale.
  const float dt = time().deltaTime;
  if (input.getButton("Jump") || !Enable) {
    // Throttle drops at once while the brake builds up: at the default 0.5 per second, full
    // braking takes two seconds of game time.
    CurrentAcceleration = 0;
    CurrentBrake = moveTowards(CurrentBrake, 1, AccelerationBrakeTorque * dt);
  } else {
    CurrentAcceleration = moveTowards(CurrentAcceleration, v, AccelerationTorque * dt);
    CurrentBrake = 0;
  }
  // A deselected car keeps its last steer value.
  if (Enable) CurrentSteer = moveTowards(CurrentSteer, h, AccelerationSteer * dt);
}

void CarController::onPhysicsStep() {
  for (WheelPreset& w : DrivingWheels) {
    // The torque is per wheel, not shared out: half throttle at the default 1500 gives 750 on each
    // driving wheel.
    w.WheelCollider->motorTorque = CurrentAcceleration * MaxMotorTorque;
    w.WheelCollider->brakeTorque = w.BrakeTorque * CurrentBrake * MaxBrakeTorque;
  }
  // Runs second, so a wheel in both lists keeps its steering entry's brake.
  for (WheelPreset& w : SteeringWheels) {
    w.WheelCollider->steerAngle = CurrentSteer * w.SteerAngle;
    w.WheelCollider->brakeTorque = w.BrakeTorque * CurrentBrake * MaxBrakeTorque;
  }
}

void CarController::WheelPreset::describe(StructBuilder<WheelPreset>& b) {
  b.field("WheelCollider", &WheelPreset::WheelCollider);
  b.field("BrakeTorque", &WheelPreset::BrakeTorque);
  b.field("SteerAngle", &WheelPreset::SteerAngle);
}

DriveState CarController::driveState() const {
  DriveState s;
  s.gear = 1;
  s.clutchClosed = true;
  // Holding the brake zeroes the throttle, so this turns false then too, even for the enabled car.
  s.engineRunning = Enable && CurrentAcceleration != 0;
  for (int i = 0; i < DrivingWheels.length(); ++i)
    if (const PhysicsWheel* w = DrivingWheels[i].WheelCollider.tryGet()) s.wheelTorque += w->motorTorque;
  return s;
}

// Only the settings are registered; the ramped values, RB and Enable are run-time state and stay
// out.
void CarController::describe(TypeBuilder<CarController>& t) {
  t.field("MaxMotorTorque", &CarController::MaxMotorTorque);
  t.field("MaxBrakeTorque", &CarController::MaxBrakeTorque);
  t.field("AccelerationTorque", &CarController::AccelerationTorque);
  t.field("AccelerationBrakeTorque", &CarController::AccelerationBrakeTorque);
  t.field("AccelerationSteer", &CarController::AccelerationSteer);
  t.field("COM", &CarController::COM);
  t.field("DrivingWheels", &CarController::DrivingWheels);
  t.field("SteeringWheels", &CarController::SteeringWheels);
}
CM_REGISTER_COMPONENT(CarController)

}  // namespace cm
