// Draws the scene's UI components with Dear ImGui and forwards presses,
// releases and slider moves to their bound operations.
#pragma once

#include "engine/engine.h"

namespace cm::desktop {

void drawUiOverlay(Engine& engine);

}  // namespace cm::desktop
