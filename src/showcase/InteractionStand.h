// The animated stand under the showcase cars. Its animator plays one of
// several regimes, chosen by the integer parameter "CurrentRegimeIndex".
#pragma once

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/reflect.h"

namespace cm {

class InteractionStand : public Component {
 public:
  Ref<cm::Animator> Animator;
  int RegimesCount = 0;
  int CurrentRegimeIndex = 0;  // 0 to RegimesCount - 1; 0 is never sent to the animator

  // Advances to the next regime, wrapping to 0 after the last.
  void SetNextRegime();

  static void describe(TypeBuilder<InteractionStand>& t);
};

}  // namespace cm
