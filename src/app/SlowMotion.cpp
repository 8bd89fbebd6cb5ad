/*
 * Steps the game through a list of time scales, shrinking the physics step by the same factor so
 * that the steps per real second stay constant. Both next and setScale end in apply, which sets
 * the clock and the button's label from baseStep_, the step at scale 1.
 */
#include "app/SlowMotion.h"

#include <cmath>
#include <cstdio>

#include "platform/time.h"
#include "platform/world.h"

namespace cm {

std::string SlowMotion::caption(float scale) {
  if (scale > 0 && scale < 1) {
    const float inverse = 1 / scale;
    // 0.2 has the inverse 5 and reads "1/5"; 0.3 has 3.33, misses the tolerance and prints as 0.3.
    if (std::fabs(inverse - std::round(inverse)) < 1e-3f)
      return "1/" + std::to_string(static_cast<int>(std::round(inverse)));
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(scale));
  return buf;
}

void SlowMotion::onStart() {
  // Dividing undoes a scale already in force: a step of 0.004 at scale 0.2 gives 0.02.
  baseStep_ = world().time().fixedDeltaTime / std::max(world().time().timeScale, 1e-6f);
  started_ = true;
  if (scales.empty()) scales.push_back(1);
  current = std::clamp(current, 0, static_cast<int>(scales.size()) - 1);
  apply(scales[static_cast<size_t>(current)]);
}

void SlowMotion::next() {
  if (scales.empty()) return;
  current = current + 1 < static_cast<int>(scales.size()) ? current + 1 : 0;
  apply(scales[static_cast<size_t>(current)]);
}

void SlowMotion::setScale(float scale) {
  // The negated test also rejects NaN, which `scale <= 0` would let through.
  if (!(scale > 0)) return;
  apply(scale);
}

void SlowMotion::apply(float scale) {
  Time& t = world().time();
  if (!started_) {
    baseStep_ = t.fixedDeltaTime / std::max(t.timeScale, 1e-6f);
    started_ = true;
  }
  t.timeScale = scale;
  t.fixedDeltaTime = baseStep_ * scale;
  if (button) button->label = "Speed " + caption(scale);
}

void SlowMotion::onDisable() {
  // The menu (or whatever replaces the level) runs at normal speed.
  if (!started_) return;
  Time& t = world().time();
  t.timeScale = 1;
  t.fixedDeltaTime = baseStep_;
}

void SlowMotion::describe(TypeBuilder<SlowMotion>& t) {
  t.field("scales", &SlowMotion::scales);
  t.field("button", &SlowMotion::button);
  t.field("current", &SlowMotion::current);
  t.op("next", &SlowMotion::next);
  t.op("setScale", &SlowMotion::setScale);
}
CM_REGISTER_COMPONENT(SlowMotion)

}  // namespace cm
