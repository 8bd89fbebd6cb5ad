/*
 * Emits one flame and writes a log line for each collider tagged "piston" that enters, ignoring
 * other colliders.
 */
#include "feedback/engieneffect.h"

#include "platform/log.h"
#include "platform/physics.h"

namespace cm {

void engieneffect::onTriggerEnter(Collider& other) {
  if (other.colliderTag() != "piston") return;
  flames->emit(1);
  log().log("emit");
}

void engieneffect::describe(TypeBuilder<engieneffect>& t) {
  t.field("flames", &engieneffect::flames);
}
CM_REGISTER_COMPONENT(engieneffect)

}  // namespace cm
