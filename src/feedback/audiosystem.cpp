/*
 * Turns calls into play and stop calls on the audio sources. Held sounds go through one helper
 * that asks the source whether it is playing, so no playing state is kept here. The only value
 * carried between calls is the smoothed engine pitch.
 */
#include "feedback/audiosystem.h"

#include "platform/time.h"

namespace cm {

namespace {
constexpr float kMinEnginePitch = 0.6f;
constexpr float kMaxEnginePitch = 3.5f;
constexpr float kEngineReadingPerPitch = 20;
constexpr float kPitchRate = 5;  // fraction of the remaining distance per second

// A held sound: started only when silent, so a running loop is not restarted.
void hold(AudioSource& source, bool on) {
  if (!on)
    source.stop();
  else if (!source.isPlaying())
    source.play();
}
}  // namespace

void audiosystem::enginesound(float speed, bool val) {
  // A reading of 40 gives pitch 2; a reading of 5 gives 0.25, which is raised to 0.6, and 70 or
  // more stays at 3.5.
  const float target = clamp(speed / kEngineReadingPerPitch, kMinEnginePitch, kMaxEnginePitch);
  // With a step of 0.02 s a tenth of the gap closes per call: from 1 towards 2 the pitch goes to
  // 1.1, then 1.19.
  enginedamper = lerp(enginedamper, target, kPitchRate * time().stepTime());
  engine->pitch = enginedamper;
  hold(*engine, val);
}

void audiosystem::skidsound(bool val) {
  hold(*skid, val);
}
void audiosystem::selfsound(bool val) {
  hold(*self, val);
}
void audiosystem::brakessound(bool val) {
  hold(*brakes, val);
}
// Takes no flag: it can start the sound but not stop it.
void audiosystem::engineoffsound() {
  hold(*engineoff, true);
}
void audiosystem::selfslipsound() {
  hold(*selfslip, true);
}
void audiosystem::grindsound() {
  grind->play();
}
void audiosystem::crackersound() {
  crackers->play();
}
void audiosystem::shiftsound() {
  shift->play();
}

void audiosystem::describe(TypeBuilder<audiosystem>& t) {
  t.field("engine", &audiosystem::engine);
  t.field("skid", &audiosystem::skid);
  t.field("crackers", &audiosystem::crackers);
  t.field("shift", &audiosystem::shift);
  t.field("brakes", &audiosystem::brakes);
  t.field("engineoff", &audiosystem::engineoff);
  t.field("self", &audiosystem::self);
  t.field("selfslip", &audiosystem::selfslip);
  t.field("grind", &audiosystem::grind);
  t.field("enginedamper", &audiosystem::enginedamper);
  t.op("skidsound", &audiosystem::skidsound);
  t.op("selfsound", &audiosystem::selfsound);
  t.op("brakessound", &audiosystem::brakessound);
  t.op("engineoffsound", &audiosystem::engineoffsound);
  t.op("selfslipsound", &audiosystem::selfslipsound);
  t.op("grindsound", &audiosystem::grindsound);
  t.op("crackersound", &audiosystem::crackersound);
  t.op("shiftsound", &audiosystem::shiftsound);
}
CM_REGISTER_COMPONENT(audiosystem)

}  // namespace cm
