/*
 * Steps through the regimes in a cycle and publishes the index as an animator parameter, the same
 * name StandPost reads to choose its motion.
 */
#include "showcase/InteractionStand.h"

namespace cm {

void InteractionStand::SetNextRegime() {
  int next = CurrentRegimeIndex + 1;
  // A RegimesCount of 0 or 1 keeps the index at 0.
  if (next >= RegimesCount) next = 0;
  CurrentRegimeIndex = next;
  Animator->setInteger("CurrentRegimeIndex", next);
}

void InteractionStand::describe(TypeBuilder<InteractionStand>& t) {
  t.field("Animator", &InteractionStand::Animator);
  t.field("RegimesCount", &InteractionStand::RegimesCount);
  t.op("SetNextRegime", &InteractionStand::SetNextRegime);
}
CM_REGISTER_COMPONENT(InteractionStand)

}  // namespace cm
