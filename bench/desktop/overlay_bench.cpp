// The cockpit overlay's CPU work for one frame of the driving level, without
// a window or GL: the controls' input pass, laying out and drawing the
// instruments, controls and labels, the inspector's window, and ImGui's
// finishing of the draw lists. Sizes: the desktop window and a phone held
// sideways (logical pixels). The counters are what the GL then has to draw.
#include <benchmark/benchmark.h>
#include <imgui/imgui.h>

#include <stdexcept>
#include <string>

#include "desktop/part_card.h"
#include "desktop/pointer_input.h"
#include "desktop/ui_fonts.h"
#include "desktop/ui_overlay.h"
#include "engine/files/scene_file.h"
#include "engine/program.h"
#include "support/headless.h"

namespace cm::desktop {
namespace {

class ImGuiFrames {
 public:
  ImGuiFrames() {
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    loadUiFonts();
    ImGui::GetIO().Fonts->Build();
  }
  ~ImGuiFrames() { ImGui::DestroyContext(); }
  ImGuiFrames(const ImGuiFrames&) = delete;
  ImGuiFrames& operator=(const ImGuiFrames&) = delete;
};

void BM_CockpitOverlayFrame(benchmark::State& state) {
  const WindowGeometry window{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                              static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  test::Headless h;
  std::string error;
  if (!loadSceneFile(h.engine, contentDirectory() + "/scenes/level.json", &error))
    throw std::runtime_error("level: " + error);
  h.seconds(1);  // the level puts the chosen car in
  ImGuiFrames imgui;
  UiOverlay overlay;
  overlay.help().openOnFirstStart(false);
  PartCardOverlay cards(h.engine);
  PointerInput pointers;
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(window.width), static_cast<float>(window.height));
  io.DeltaTime = 1.0f / 60;
  for (auto _ : state) {
    pointers.beginFrame();
    ImGui::NewFrame();
    overlay.handleInput(h.engine, pointers, window);
    overlay.draw(h.engine, window);
    cards.draw(window.width, window.height, overlay.topRightClearance(cards.inspectorLeft(window.width), ImGui::GetFrameHeight()));
    ImGui::Render();
  }
  const ImDrawData& drawn = *ImGui::GetDrawData();
  // ImGui's lists (the steady one is drawn from its kept picture while it stays the same), and the live list.
  state.counters["vertices"] = drawn.TotalVtxCount;
  state.counters["indices"] = drawn.TotalIdxCount;
  state.counters["live_vertices"] = overlay.liveList()->VtxBuffer.Size;
  state.counters["dials"] = static_cast<double>(overlay.lastFrame().dials.size());
  if (overlay.lastFrame().dials.empty()) state.SkipWithError("the level drew no instruments");
}
BENCHMARK(BM_CockpitOverlayFrame)->Args({1280, 720})->Args({844, 390})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cm::desktop
