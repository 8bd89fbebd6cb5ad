// The cockpit overlay's cost for one frame of the driving level, at the
// desktop window's size and a phone's (logical pixels).
//
// BM_CockpitOverlayFrame is the CPU work, without a window or GL: the
// controls' input pass, laying out and drawing the instruments, controls and
// labels, the inspector's window, and ImGui's finishing of the draw lists.
// The counters are what the GL then has to draw.
//
// BM_OverlayPassFrame is the GL work of drawing one such frame's lists onto a
// window through the overlay pass, waited for with glFinish (so on a GL that
// runs on the CPU it is the rasteriser's time too): the kept picture of the
// steady list put on the screen, the live list and ImGui's windows over it.
// It needs a display (xvfb-run) or SDL's offscreen video driver; without one
// it reports an error and the CPU benchmark still runs.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <imgui/imgui.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/files/scene_file.h"
#include "engine/program/program.h"
#include "frontend/hosts/sdl_window.h"
#include "frontend/input/pointer_input.h"
#include "frontend/overlay/part_card.h"
#include "frontend/overlay/ui_fonts.h"
#include "frontend/overlay/ui_overlay.h"
#include "frontend/render/gl.h"
#include "frontend/render/overlay_pass.h"
#include "platform/part_info.h"
#include "support/headless.h"

namespace cm::frontend {
namespace {

// The level with its car in, an ImGui context with the overlay's fonts, and
// the overlay and inspector that draw into it.
class Cockpit {
 public:
  Cockpit(int width, int height) : window_{width, height, width, height} {
    std::string error;
    if (!loadSceneFile(h_.engine, contentDirectory() + "/scenes/level.json", &error))
      throw std::runtime_error("level: " + error);
    h_.seconds(1);  // the level puts the chosen car in
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
    loadUiFonts();
    io.Fonts->Build();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DeltaTime = 1.0f / 60;
    overlay_ = std::make_unique<UiOverlay>();
    overlay_->help().openOnFirstStart(false);
    cards_ = std::make_unique<PartCardOverlay>(h_.engine);
  }
  ~Cockpit() {
    cards_.reset();
    overlay_.reset();
    ImGui::DestroyContext();
  }
  Cockpit(const Cockpit&) = delete;
  Cockpit& operator=(const Cockpit&) = delete;

  // One frame's overlay, up to ImGui's finished draw data.
  void frame() {
    pointers_.beginFrame();
    ImGui::NewFrame();
    overlay_->handleInput(h_.engine, pointers_, window_);
    overlay_->draw(h_.engine, window_);
    cards_->draw(window_.width, window_.height,
                 overlay_->topRightClearance(cards_->inspectorLeft(window_.width), ImGui::GetFrameHeight()),
                 overlay_->occupied());
    ImGui::Render();
  }
  const UiOverlay& overlay() const { return *overlay_; }
  // Opens the card of the car's part called `title`; whether there is one.
  bool openCard(const std::string& title) {
    for (const auto& o : h_.engine.scene().objects())
      if (const PartInfo* info = o->findComponent<PartInfo>(); info && info->title == title) {
        cards_->inspector().pick(Ref<SceneObject>(*o));
        return true;
      }
    return false;
  }

 private:
  WindowGeometry window_;
  test::Headless h_;
  std::unique_ptr<UiOverlay> overlay_;
  std::unique_ptr<PartCardOverlay> cards_;
  PointerInput pointers_;
};

// Third argument 1: with a part's card open (the propeller shaft's, across
// the middle of the view), placed clear of it and of the cockpit each frame.
void BM_CockpitOverlayFrame(benchmark::State& state) {
  Cockpit cockpit(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (state.range(2) && !cockpit.openCard("Propeller shaft")) state.SkipWithError("no propeller shaft");
  for (auto _ : state) cockpit.frame();
  const ImDrawData& drawn = *ImGui::GetDrawData();
  // ImGui's lists (the steady one is drawn from its kept picture while it stays the same), and the live list.
  state.counters["vertices"] = drawn.TotalVtxCount;
  state.counters["indices"] = drawn.TotalIdxCount;
  state.counters["live_vertices"] = cockpit.overlay().liveList()->VtxBuffer.Size;
  state.counters["dials"] = static_cast<double>(cockpit.overlay().lastFrame().dials.size());
  if (cockpit.overlay().lastFrame().dials.empty()) state.SkipWithError("the level drew no instruments");
}
BENCHMARK(BM_CockpitOverlayFrame)
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Args({844, 390, 0})
    ->Args({844, 390, 1})
    ->Unit(benchmark::kMicrosecond);

// A hidden window with the GL context the program opens.
class GlWindow {
 public:
  GlWindow(int width, int height) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    std::string error;
    window_ = SdlWindow::open(
        {"overlay bench", width, height, SDL_WINDOW_HIDDEN, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED},
        error);
  }
  ~GlWindow() {
    window_.reset();
    SDL_Quit();
  }
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  bool ok() const { return window_ != nullptr; }
  void swap() const { window_->swap(); }

 private:
  std::unique_ptr<SdlWindow> window_;
};

double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_OverlayPassFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  GlWindow gl(width, height);
  if (!gl.ok()) {
    state.SkipWithError("no GL window (run under xvfb-run or with SDL_VIDEODRIVER=offscreen)");
    return;
  }
  Cockpit cockpit(width, height);
  OverlayPass pass;
  const auto scene = [&] {
    gl.swap();
    glClearColor(0.4f, 0.45f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();  // the frame's scene is done before the overlay starts, as the program measures it
  };
  const auto overlay = [&] {
    pass.render(ImGui::GetDrawData(), ImGui::GetBackgroundDrawList(), cockpit.overlay().liveList());
    glFinish();
  };
  cockpit.frame();
  scene();
  overlay();  // the picture of the steady list is drawn once
  // The CPU time of every thread, the rasteriser's too: steadier than the wall clock on a busy machine.
  double cpuSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene();
    const double before = processSeconds();
    state.ResumeTiming();
    overlay();
    cpuSeconds += processSeconds() - before;
  }
  state.counters["process_cpu_us"] = benchmark::Counter(cpuSeconds * 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OverlayPassFrame)->Args({1280, 720})->Args({390, 844})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cm::frontend
