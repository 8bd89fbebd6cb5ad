/*
 * Shows the scene's texts and controls in two ImGui windows and passes clicks and drags straight
 * to the components. Each call first collects the enabled components of live, active objects, then
 * draws them, so it must run inside an ImGui frame.
 */
#include "desktop/ui_overlay.h"

#include <imgui/imgui.h>

#include "platform/ui.h"

namespace cm::desktop {

void drawUiOverlay(Engine& engine) {
  std::vector<Text*> labels;
  std::vector<Component*> controls;
  for (const auto& o : engine.scene().objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      if (!c->enabled()) continue;
      if (auto* t = dynamic_cast<Text*>(c.get())) labels.push_back(t);
      if (dynamic_cast<Button*>(c.get()) || dynamic_cast<HoldControl*>(c.get()) ||
          dynamic_cast<Slider*>(c.get()))
        controls.push_back(c.get());
    }
  }

  if (!labels.empty()) {
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::Begin("Instruments", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    // A label whose object has no name shows its text alone (a caption, a help text).
    for (Text* t : labels) {
      if (t->object().name().empty())
        ImGui::TextUnformatted(t->text.c_str());
      else
        ImGui::Text("%s: %s", t->object().name().c_str(), t->text.c_str());
    }
    ImGui::End();
  }
  if (controls.empty()) return;

  ImGuiIO& io = ImGui::GetIO();
  // The pivot (0, 1) pins the window's lower left corner, so it grows upward from the bottom edge.
  ImGui::SetNextWindowPos(ImVec2(10, io.DisplaySize.y - 10), ImGuiCond_FirstUseEver, ImVec2(0, 1));
  ImGui::Begin("Controls", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
  int id = 0;
  for (Component* c : controls) {
    // ImGui derives widget ids from labels; the index keeps two controls with the same label
    // apart.
    ImGui::PushID(id++);
    if (auto* b = dynamic_cast<Button*>(c)) {
      if (ImGui::Button(b->label.empty() ? b->object().name().c_str() : b->label.c_str())) b->press();
    } else if (auto* h = dynamic_cast<HoldControl*>(c)) {
      ImGui::Button(h->label.empty() ? h->object().name().c_str() : h->label.c_str());
      // Button() reports a click on release, so its result is ignored and the press and release
      // edges are read from the item state.
      if (ImGui::IsItemActivated()) h->press();
      if (ImGui::IsItemDeactivated()) h->release();
    } else if (auto* s = dynamic_cast<Slider*>(c)) {
      // ImGui edits a copy, so a change reaches the slider only through setValue.
      float v = s->value;
      ImGui::SetNextItemWidth(180);
      if (ImGui::SliderFloat(s->label.empty() ? s->object().name().c_str() : s->label.c_str(), &v,
                             s->minValue, s->maxValue))
        s->setValue(v);
    }
    ImGui::SameLine();
    ImGui::PopID();
  }
  // Ends the row that the last SameLine left open.
  ImGui::NewLine();
  ImGui::End();
}

}  // namespace cm::desktop
