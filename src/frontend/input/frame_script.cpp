/*
 * Finds the buttons of the running scene by their label and presses them, walking the scene's
 * objects afresh for each label in the order of `clicks`.
 */
#include "frontend/input/frame_script.h"

#include <cstdio>

#include "platform/ui.h"

namespace cm::frontend {
namespace {

// False, naming the buttons there are, when none has the label.
bool pressButton(Engine& engine, const std::string& label) {
  std::string labels;
  for (const auto& o : engine.scene().objects())
    if (o->alive() && o->activeInHierarchy())
      if (auto* b = o->findComponent<Button>(); b && b->enabled()) {
        if (b->label == label) {
          b->press();
          return true;
        }
        labels += (labels.empty() ? "'" : ", '") + b->label + "'";
      }
  std::fprintf(stderr, "carmech: --click %s: no button on the screen is labelled so (there are %s)\n",
               label.c_str(), labels.empty() ? "none" : labels.c_str());
  return false;
}

}  // namespace

bool FrameScript::pressButtons(Engine& engine) const {
  bool all = true;
  // The call stands left of `&&`, so a label that fails does not keep the later ones from being
  // pressed.
  for (const std::string& label : clicks) all = pressButton(engine, label) && all;
  return all;
}

}  // namespace cm::frontend
