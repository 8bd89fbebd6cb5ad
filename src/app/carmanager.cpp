/*
 * Keeps a state number and switches the two bodies and the two wheel sets on or off to match it.
 */
#include "app/carmanager.h"

namespace cm {

void carmanager::describe(TypeBuilder<carmanager>& t) {
  t.field("disables", &carmanager::disables);
  t.field("carop", &carmanager::carop);
  t.field("whelsop", &carmanager::whelsop);
  t.field("cartrans", &carmanager::cartrans);
  t.field("wheelstrans", &carmanager::wheelstrans);
  t.field("state", &carmanager::state);
  t.op("changestate", &carmanager::changestate);
}
CM_REGISTER_COMPONENT(carmanager)

void carmanager::changestate() {
  // Steps 1, 2, 3 and back to 1. At 2 both flags below are false, so everything is hidden.
  state = state > 2 ? 1 : state + 1;
  const bool opaque = state == 3;
  const bool transparent = state == 1;
  carop->setActive(opaque);
  cartrans->setActive(transparent);
  for (Ref<SceneObject>& w : whelsop) w->setActive(opaque);
  for (Ref<SceneObject>& w : wheelstrans) w->setActive(transparent);
}

}  // namespace cm
