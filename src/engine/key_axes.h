// The keyboard's share of the scene's named axes and buttons, as a window's
// keys drive them: w / up and s / down make "Vertical", d / right and a /
// left "Horizontal", space holds "Jump". The front end calls it after its
// controls, so a key held from the screen moves the axes in the same frame.
#pragma once

#include "platform/input.h"

namespace cm {

void axesFromKeys(Input& in);

}  // namespace cm
