// The car's exhaust and tyre effects: smoke puffs whose speed grows with the
// engine reading, backfire flames with a crackle at random intervals while
// over-revving, and a skid puff at every wheel whose tyre slips. The fourth
// wheel alone decides the skid sound.
#pragma once

#include "feedback/audiosystem.h"
#include "platform/component.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace cm {

// A tyre skids when its contact slips 0.6 or more, forwards or sideways.
bool tyreSkids(const WheelHit& hit);

class particalsystems : public Component {
 public:
  Ref<ParticleEmitter> flame1;
  Ref<ParticleEmitter> flame2;
  Ref<ParticleEmitter> smoke1;
  Ref<ParticleEmitter> smoke2;
  Array<Ref<ParticleEmitter>> skidparts;  // one per wheel, in the order of `colliders`
  Array<Ref<PhysicsWheel>> colliders;
  Ref<::cm::audiosystem> audiosystem;

  // val: engine running; speed: engine reading. Takes two arguments, so it
  // is called by the engine control units and no control binds it.
  void startsmoke(bool val, float speed);
  // One backfire, unless the previous one was too recent.
  void spark();

  void onStart() override;
  void onFrame() override;

  static void describe(TypeBuilder<particalsystems>& t);

 private:
  float delay = 0;  // game time before which no backfire comes
};

}  // namespace cm
