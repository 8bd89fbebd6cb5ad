// Placeholders for what the local advert services show: a strip for the
// banner and a closable window for a full-screen advert.
#pragma once

#include "engine/engine.h"

namespace cm::desktop {

void drawAdvertOverlay(Engine& engine);

}  // namespace cm::desktop
