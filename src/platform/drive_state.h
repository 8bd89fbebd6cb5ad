// What a car's engine unit tells readers outside the drivetrain (the part
// inspector, the drive report of a scripted drive) about the engine and
// where its torque can go right now. Reading it changes nothing in the car.
#pragma once

namespace cm {

struct DriveState {
  int gear = 0;               // -1 reverse, 0 neutral, 1 and up forward
  bool clutchClosed = false;  // engine coupled to the gearbox
  bool engineRunning = false;
  float wheelTorque = 0;  // N·m, motor torque summed over the driven wheels
  float crankTorque = 0;  // N·m the engine puts on its crank while it spins uncoupled
  bool ignition = false;  // the ignition is on
  bool cranking = false;  // the starter is turning the engine
  float crankSpeed = 0;   // rad/s, as the unit measures it
  float roadSpeed = 0;    // m/s of the car body
};

// Implemented by the engine units of the cars; found on a part's ancestors.
class DriveStateSource {
 public:
  virtual ~DriveStateSource() = default;
  virtual DriveState driveState() const = 0;
};

// Implemented by components that turn a part at a rate they set (display
// spinners), so readers get the rate without measuring the part's turn.
class SpinSource {
 public:
  virtual ~SpinSource() = default;
  // Revolutions per minute about the spin axis, signed.
  virtual float spinRpm() const = 0;
};

}  // namespace cm
