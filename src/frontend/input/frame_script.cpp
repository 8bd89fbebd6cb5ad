#include "frontend/input/frame_script.h"

#include <cstdio>

#include "platform/ui.h"

namespace cm::frontend {
namespace {

void pressButton(Engine& engine, const std::string& label) {
  for (const auto& o : engine.scene().objects())
    if (o->alive() && o->activeInHierarchy())
      if (auto* b = o->findComponent<Button>(); b && b->enabled() && b->label == label) {
        b->press();
        return;
      }
  std::fprintf(stderr, "carmech: no button labelled '%s' to press\n", label.c_str());
}

}  // namespace

void FrameScript::pressButtons(Engine& engine) const {
  for (const std::string& label : clicks) pressButton(engine, label);
}

}  // namespace cm::frontend
