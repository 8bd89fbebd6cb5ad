// Slow motion in the driving level, so that a player can watch a dog set
// slide or the clutch plate close: a button steps the engine's time scale
// through 1, 1/2, 1/4 and 1/10 and back to 1. The physics step shrinks with
// the time scale, as the showcase's does, so the car's rigid bodies still
// move every frame and slow motion stays as smooth as normal speed. Sound and
// effects follow game time as they always do; the frame-rate label and the
// cameras keep real time. The time scale and step are the whole app's: the
// level gives back normal speed when it goes.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace cm {

class SlowMotion : public Component {
 public:
  // The time scales stepped through, the first one at start.
  std::vector<float> scales{1.0f, 0.5f, 0.25f, 0.1f};
  // The button whose label shows the time scale ("Speed 1/4").
  Ref<Button> button;
  // Index into `scales` of the time scale in force.
  int current = 0;

  // The next time scale of the list, after the last the first.
  void next();
  // A time scale of the player's choosing (a scripted drive's): above 0.
  void setScale(float scale);

  void onStart() override;
  void onDisable() override;

  static void describe(TypeBuilder<SlowMotion>& t);
  // "1", "1/2", "1/4", "1/10"; other scales as a decimal.
  static std::string caption(float scale);

 private:
  float baseStep_ = 0;  // the physics step at time scale 1
  bool started_ = false;
  void apply(float scale);
};

}  // namespace cm
