// Placeholders for what the local advert services show. A full-screen advert
// covers the whole window, above every control, with a finger-sized close
// control in its top right corner; the controls under it take no input until
// it is closed. The banner is a strip at the top edge, moved down past any
// control or instrument it would cover.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "frontend/input/pointer_input.h"
#include "frontend/overlay/ui_layout.h"

namespace cm::frontend {

class AdvertOverlay {
 public:
  // Works the close control; true while a full-screen advert covers the scene
  // (it then takes every pointer).
  bool handleInput(LocalAdvertServices& ads, std::vector<Pointer>& pointers, const UiMetrics& m);
  // Draws the banner clear of `taken` and the full-screen advert; returns the banner's rect (empty when
  // none).
  UiRect draw(LocalAdvertServices& ads, const UiMetrics& m, const std::vector<UiRect>& taken) const;

  static UiRect closeRect(const UiMetrics& m);
  static UiRect bannerRect(const UiMetrics& m, const std::vector<UiRect>& taken);
};

}  // namespace cm::frontend
