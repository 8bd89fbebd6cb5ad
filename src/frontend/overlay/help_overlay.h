// The keyboard help: a panel listing each control's keys. F1 or H shows and
// hides it in a scene whose controls have keys; it opens by itself the first
// time such a scene is shown (remembered in the stored settings under
// "helpshown"), and a tap or any key closes it.
#pragma once

#include <vector>

#include "frontend/input/pointer_input.h"
#include "frontend/overlay/pad_grips.h"
#include "frontend/overlay/ui_layout.h"
#include "platform/input.h"
#include "platform/settings.h"

namespace cm::frontend {

class HelpOverlay {
 public:
  static constexpr const char* kShownKey = "helpshown";
  // Opens or closes the help; true when it took this frame's keys and pointers.
  bool handleInput(const Input& in, std::vector<Pointer>& pointers, const std::vector<PlacedControl>& placed,
                   StoredSettings& settings);
  bool visible() const { return visible_; }
  // Screenshot runs leave the first-start help (and its flag) alone.
  void openOnFirstStart(bool open) { openOnFirstStart_ = open; }
  void draw(const std::vector<PlacedControl>& placed, const UiMetrics& m) const;

 private:
  bool visible_ = false;
  bool openOnFirstStart_ = true;
};

// "w,up" as the help shows it: "W / Up".
std::string keysText(const ControlLayout& l);

}  // namespace cm::frontend
