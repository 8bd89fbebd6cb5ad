#include "engine/report/drive_probe.h"

#include <algorithm>

#include "engine/audio/mixed_audio_source.h"
#include "engine/engine.h"
#include "platform/errors.h"
#include "platform/ui.h"

namespace cm {

namespace {
// Control labels and clip names as the car templates give them.
constexpr const char* kAccelerator = "Accelerator";
constexpr const char* kBrake = "Brake";

// A car placed at its spawn point drops onto its wheels and rocks for a
// moment: that speed is no part of the drive. It has settled once its body
// has stayed under kStillSpeed for kStillFor, or at kSettledBy at the latest
// (a car placed on a slope, or driven off before it came to rest).
constexpr float kStillSpeed = 0.05f;  // m/s
constexpr float kStillFor = 0.25f;    // s
constexpr float kSettledBy = 2.0f;    // s of game time
}  // namespace

int DriveFacts::stalls() const {
  return static_cast<int>(
      std::count_if(stops.begin(), stops.end(), [](const DriveStop& s) { return s.stall; }));
}

std::string gearName(int gear) {
  if (gear == 0) return "N";
  // Appended, not "D" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal plus a string.
  std::string name = gear > 0 ? "D" : "R";
  return name += std::to_string(gear);
}

void DriveProbe::attach(Engine& engine) {
  for (const auto& o : engine.scene().objects()) {
    if (!o->alive()) continue;
    for (const auto& c : o->components()) {
      if (!c->alive()) continue;
      Component* comp = c.get();
      // The first live drive state source wins. unit_ and readout_ refer to the same component:
      // the Ref can be checked later, the raw pointer cannot.
      if (auto* r = dynamic_cast<const DriveStateSource*>(comp); r && !readout_) {
        unit_ = comp;
        readout_ = r;
        facts_.car = comp->typeName();
      }
      if (auto* s = dynamic_cast<Slider*>(comp); s && s->label == kAccelerator) accelerator_ = s;
      if (auto* h = dynamic_cast<HoldControl*>(comp); h && h->label == kBrake) brake_ = h;
      if (auto* a = dynamic_cast<MixedAudioSource*>(comp)) {
        auto* list = a->clip == "shift"      ? &shiftSounds_
                     : a->clip == "grind"    ? &grindSounds_
                     : a->clip == "backfire" ? &backfireSounds_
                                             : nullptr;
        // Starting from the current count leaves out plays from before the probe was attached.
        if (list) list->push_back({a, a->playCount()});
      }
    }
  }
}

// Returns the plays since the last call and moves the baseline, so a second call in the same frame
// would return 0. Sources that no longer resolve are skipped.
int DriveProbe::newPlays(std::vector<Counted>& sounds) {
  int n = 0;
  for (Counted& c : sounds)
    if (MixedAudioSource* s = c.source.tryGet()) {
      n += s->playCount() - c.seen;
      c.seen = s->playCount();
    }
  return n;
}

// Keeps the list sorted with one entry per gear: asking for 1 among -1, 0 and 2 inserts it before
// 2. An insertion may move the entries, so use the reference before the next call.
GearFacts& DriveProbe::gearFacts(int gear) {
  auto it = std::lower_bound(facts_.gears.begin(), facts_.gears.end(), gear,
                             [](const GearFacts& g, int n) { return g.gear < n; });
  if (it == facts_.gears.end() || it->gear != gear) it = facts_.gears.insert(it, GearFacts{gear});
  return *it;
}

void DriveProbe::record(const DriveSample& s) {
  if (frames_++ % stride_ != 0) return;
  facts_.trace.push_back(s);
  if (facts_.trace.size() < kMaxTrace) return;
  // Full: keep every other sample and sample half as often from now on.
  size_t kept = 0;
  // Indices 0, 2, 4 and so on survive, so 4096 samples become 2048. The first frame sampled after
  // that is 4096, two after the last one kept, 4094, which matches the doubled stride.
  for (size_t i = 0; i < facts_.trace.size(); i += 2) facts_.trace[kept++] = facts_.trace[i];
  facts_.trace.resize(kept);
  stride_ *= 2;
}

void DriveProbe::observe(Engine& engine) {
  const float now = engine.time().time;
  const float dt = engine.time().deltaTime;
  const int shifts = newPlays(shiftSounds_), grinds = newPlays(grindSounds_);
  facts_.backfires += newPlays(backfireSounds_);
  DriveSample sample;
  sample.time = now;
  if (Slider* a = accelerator_.tryGet(); a && a->maxValue > a->minValue)
    sample.throttle = std::clamp((a->value - a->minValue) / (a->maxValue - a->minValue), 0.0f, 1.0f);
  if (HoldControl* b = brake_.tryGet()) sample.braking = b->held;
  if (sample.braking) facts_.braking += dt;

  DriveState r;
  bool haveCar = false;
  if (unit_.tryGet()) {
    try {
      r = readout_->driveState();
      haveCar = true;
    } catch (const ScriptError&) {
      // A car not fully wired reads as no car; its own hooks log why.
    }
  }
  if (haveCar) {
    if (r.cranking && facts_.crankingAt < 0) facts_.crankingAt = now - dt;
    if (r.engineRunning && facts_.runningAt < 0) facts_.runningAt = now;
    if (haveLast_) {
      // A change of gear with the shift sound is a shift; the start key's
      // silent return to neutral is not. The control was used as the frame began.
      if (r.gear != last_.gear && shifts > 0)
        facts_.shifts.push_back({now - dt, last_.gear, r.gear, grinds > 0});
      if (last_.engineRunning && !r.engineRunning) facts_.stops.push_back({now, r.ignition});
    }
    if (facts_.settledAt < 0) {
      stillFor_ = r.roadSpeed < kStillSpeed ? stillFor_ + dt : 0;
      if (stillFor_ >= kStillFor || now >= kSettledBy) facts_.settledAt = now;
    }
    GearFacts& g = gearFacts(r.gear);
    if (facts_.settledAt >= 0) {
      g.topSpeed = std::max(g.topSpeed, r.roadSpeed);
      facts_.distance += r.roadSpeed * dt;
    }
    g.topCrank = std::max(g.topCrank, r.crankSpeed);
    g.seconds += dt;
    last_ = r;
    haveLast_ = true;
    sample.crankSpeed = r.crankSpeed;
    sample.roadSpeed = r.roadSpeed;
    sample.gear = r.gear;
  }
  record(sample);
}

}  // namespace cm
