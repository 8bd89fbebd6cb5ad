/*
 * Turns held keys into axis values of -1, 0 or 1, overwriting both axes on every call; opposite
 * keys held together cancel to 0.
 */
#include "engine/key_axes.h"

namespace cm {

void axesFromKeys(Input& in) {
  auto held = [&](const char* a, const char* b) { return in.getKey(a) || in.getKey(b); };
  in.axes["Vertical"] = (held("w", "up") ? 1.0f : 0.0f) - (held("s", "down") ? 1.0f : 0.0f);
  in.axes["Horizontal"] = (held("d", "right") ? 1.0f : 0.0f) - (held("a", "left") ? 1.0f : 0.0f);
  if (in.getKey("space"))
    in.buttonsHeld.insert("Jump");
  else
    in.buttonsHeld.erase("Jump");
}

}  // namespace cm
