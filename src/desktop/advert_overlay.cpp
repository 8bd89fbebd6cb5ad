#include "desktop/advert_overlay.h"

#include <imgui/imgui.h>

namespace cm::desktop {

void drawAdvertOverlay(Engine& engine) {
  LocalAdvertServices& ads = engine.localAdverts();
  ImGuiIO& io = ImGui::GetIO();
  const ImGuiWindowFlags fixed = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize;
  if (ads.banner().onScreen()) {
    // The pivot (1, 1) pins the window's bottom right corner 10 pixels inside the display's, so
    // the auto-sized strip grows up and to the left.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 10, io.DisplaySize.y - 10), ImGuiCond_Always,
                            ImVec2(1, 1));
    ImGui::Begin("Banner", nullptr, fixed | ImGuiWindowFlags_NoTitleBar);
    ImGui::TextUnformatted(ads.testMode() ? "advert banner (test)" : "advert banner");
    ImGui::End();
  }
  if (const ShownAdvert* shown = ads.fullScreen()) {
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x / 2, io.DisplaySize.y / 2), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::Begin("Advert", nullptr, fixed);
    ImGui::Text("%s advert: %s%s", shown->service.c_str(), shown->placement.c_str(),
                shown->testMode ? " (test)" : "");
    // `shown` is not read again after this call, so the pointer need not outlive the closed
    // advert.
    if (ImGui::Button("Close")) ads.closeFullScreen();
    ImGui::End();
  }
}

}  // namespace cm::desktop
