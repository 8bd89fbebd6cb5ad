// Watches a drive from outside the car after every frame: the engine control
// unit's drive state, the accelerator and brake controls, and the car's shift,
// grind and backfire sounds. It gathers the facts of the drive report and a
// bounded trace for the plot; it never changes the scene.
#pragma once

#include <string>
#include <vector>

#include "platform/drive_state.h"
#include "platform/ref.h"

namespace cm {

class Engine;
class Component;
class Slider;
class HoldControl;
class MixedAudioSource;

struct DriveSample {
  float time = 0;        // s of game time
  float crankSpeed = 0;  // rad/s
  float roadSpeed = 0;   // m/s
  float throttle = 0;    // the accelerator's position in its range, 0 to 1
  bool braking = false;  // the brake control is held
  int gear = 0;
};

struct DriveShift {
  float time = 0;
  int from = 0, to = 0;
  bool grind = false;
};

struct DriveStop {
  float time = 0;
  bool stall = false;  // stopped with the ignition on (else switched off)
};

struct GearFacts {
  int gear = 0;
  float topSpeed = 0;  // m/s
  float topCrank = 0;  // rad/s
  float seconds = 0;   // game time spent in the gear
};

struct DriveFacts {
  std::string car;        // type of the engine control unit; empty without a car
  float crankingAt = -1;  // s: the start of the first frame with the starter turning
  float runningAt = -1;   // s: the end of the first frame with the engine running
  // s: when the car had come to rest on its wheels after being placed; the
  // top speeds and the distance count from then (-1: it never did).
  float settledAt = -1;
  std::vector<DriveShift> shifts;
  std::vector<GearFacts> gears;  // in gear order
  std::vector<DriveStop> stops;
  float distance = 0;  // m travelled by the car body
  float braking = 0;   // s with the brake control held
  int backfires = 0;
  std::vector<DriveSample> trace;  // at most kMaxTrace samples, evenly spaced

  int stalls() const;
};

class DriveProbe {
 public:
  static constexpr size_t kMaxTrace = 4096;

  // Finds the car's readout, controls and sounds in the current scene.
  void attach(Engine& engine);
  // Reads the state after a frame.
  void observe(Engine& engine);
  const DriveFacts& facts() const { return facts_; }

 private:
  struct Counted {
    Ref<MixedAudioSource> source;
    int seen = 0;
  };
  int newPlays(std::vector<Counted>& sounds);
  GearFacts& gearFacts(int gear);
  void record(const DriveSample& s);

  Ref<Component> unit_;
  const DriveStateSource* readout_ = nullptr;
  Ref<Slider> accelerator_;
  Ref<HoldControl> brake_;
  std::vector<Counted> shiftSounds_, grindSounds_, backfireSounds_;
  DriveState last_;
  bool haveLast_ = false;
  float stillFor_ = 0;  // s the body has stayed still while settling
  long frames_ = 0;
  long stride_ = 1;  // frames per trace sample
  DriveFacts facts_;
};

// "N", "D{gear}" or "R{gear}", as the cars' gear labels read ("R-1").
std::string gearName(int gear);

}  // namespace cm
