// The combustion flame of the visible engine: sits on a trigger volume and
// flashes a flame whenever a piston collider enters it.
#pragma once

#include "platform/component.h"
#include "platform/particles.h"
#include "platform/reflect.h"

namespace cm {

class engieneffect : public Component {
 public:
  Ref<ParticleEmitter> flames;

  void onTriggerEnter(Collider& other) override;

  static void describe(TypeBuilder<engieneffect>& t);
};

}  // namespace cm
