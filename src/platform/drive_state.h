// What a car's engine unit tells readers outside the drivetrain (the part
// inspector) about where the engine's torque can go right now.
#pragma once

namespace cm {

struct DriveState {
  int gear = 0;               // -1 reverse, 0 neutral, 1 and up forward
  bool clutchClosed = false;  // engine coupled to the gearbox
  bool engineRunning = false;
  float wheelTorque = 0;  // N·m, motor torque summed over the driven wheels
  float crankTorque = 0;  // N·m the engine puts on its crank while it spins uncoupled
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
