// The sound board of a car: one audio source per sound and the operations
// that start, keep or stop them. Held sounds (engine, starter, skid, brakes)
// are started only when silent, so repeated calls keep them running; event
// sounds (grind, backfire, shift) restart on every call.
#pragma once

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/reflect.h"

namespace cm {

class audiosystem : public Component {
 public:
  Ref<AudioSource> engine;
  Ref<AudioSource> skid;
  Ref<AudioSource> crackers;
  Ref<AudioSource> shift;
  Ref<AudioSource> brakes;
  Ref<AudioSource> engineoff;
  Ref<AudioSource> self;
  Ref<AudioSource> selfslip;
  Ref<AudioSource> grind;
  float enginedamper = 0;  // smoothed pitch of the engine sound

  // Eases the engine pitch towards speed / 20 (0.6 to 3.5), also while the
  // sound is being stopped, then starts or stops the engine sound. Called
  // by the engine control units; it takes two arguments, so no control binds it.
  void enginesound(float speed, bool val);
  void skidsound(bool val);
  void selfsound(bool val);
  void brakessound(bool val);
  void engineoffsound();
  void selfslipsound();
  void grindsound();
  void crackersound();
  void shiftsound();

  static void describe(TypeBuilder<audiosystem>& t);
};

}  // namespace cm
