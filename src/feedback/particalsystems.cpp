/*
 * Drives the exhaust and tyre emitters and passes skidding on to the sound board. Smoke and
 * backfires happen when called for, while tyre contacts are polled every frame. Backfires share
 * one deadline in game time, which each accepted one moves forward.
 */
#include "feedback/particalsystems.h"

#include <cmath>

#include "platform/node.h"
#include "platform/time.h"
#include "platform/world.h"

namespace cm {

namespace {
constexpr float kReadingPerSmokeSpeed = 10;
constexpr float kMaxSmokeSpeed = 7;
constexpr float kMinBackfireGap = 0.2f;  // s
constexpr float kMaxBackfireGap = 0.8f;  // s
constexpr float kSkidSlip = 0.6f;
constexpr int kSoundWheel = 3;
}  // namespace

// Signs are dropped, so a slip of -0.7 counts like 0.7.
bool tyreSkids(const WheelHit& hit) {
  return std::fabs(hit.sidewaysSlip) >= kSkidSlip || std::fabs(hit.forwardSlip) >= kSkidSlip;
}

void particalsystems::onStart() {
  delay = time().time;
}

void particalsystems::startsmoke(bool val, float speed) {
  // A reading of 35 gives 3.5; 70 and above gives 7, and a negative reading gives 0.
  const float multiplier = clamp(speed / kReadingPerSmokeSpeed, 0.0f, kMaxSmokeSpeed);
  smoke1->startSpeedMultiplier = multiplier;
  smoke2->startSpeedMultiplier = multiplier;
  if (val) {
    smoke1->emit(1);
    smoke2->emit(1);
  } else {
    smoke1->stop();
    smoke2->stop();
  }
}

void particalsystems::spark() {
  if (time().time <= delay) return;
  // A backfire at 10 s blocks the next until a moment between 10.2 and 10.8 s, so calling this
  // every step does not fire every step.
  delay = time().time + world().random().range(kMinBackfireGap, kMaxBackfireGap);
  flame1->emit(1);
  flame2->emit(1);
  audiosystem->crackers->play();
}

void particalsystems::onFrame() {
  for (int i = 0; i < colliders.length(); ++i) {
    PhysicsWheel& wheel = *colliders[i];
    // A wheel in the air neither puffs nor changes the skid sound.
    WheelHit hit;
    if (!wheel.getGroundHit(hit)) continue;
    if (tyreSkids(hit)) {
      // Shares the wheel's index, so `skidparts` needs an entry for every collider.
      ParticleEmitter& puff = *skidparts[i];
      puff.node().setPosition(hit.point);
      puff.emit(1);
      if (i == kSoundWheel) audiosystem->skidsound(true);
    } else if (i == kSoundWheel) {
      audiosystem->skidsound(false);
    }
  }
}

void particalsystems::describe(TypeBuilder<particalsystems>& t) {
  t.field("flame1", &particalsystems::flame1);
  t.field("flame2", &particalsystems::flame2);
  t.field("smoke1", &particalsystems::smoke1);
  t.field("smoke2", &particalsystems::smoke2);
  t.field("skidparts", &particalsystems::skidparts);
  t.field("colliders", &particalsystems::colliders);
  t.field("audiosystem", &particalsystems::audiosystem);
  t.op("spark", &particalsystems::spark);
}
CM_REGISTER_COMPONENT(particalsystems)

}  // namespace cm
