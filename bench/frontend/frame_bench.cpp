// A frame of the driving level and of the showcase against the GL driver's
// floor, in one run: the floor is a clear and a swap of the same window, the
// frame a step of the scene, the renderer's passes and the same swap, each
// waited for with glFinish. `over_floor` is their ratio of process CPU time
// (every thread's, the rasteriser's too: on a GL that runs on the CPU that is
// the cost, and it is steadier than the wall clock on a busy machine);
// `frame_cpu_ms` and `floor_cpu_ms` are those CPU times, `frame_ms` and
// `floor_ms` the wall times. `shadow_ms`, `opaque_ms` and the others are each
// pass's process CPU time, waited for at its end, over frames of their own.
// Arguments: scene (0 level, 1 showcase) and quality level. It needs a
// display (xvfb-run) or SDL's offscreen driver.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/files/scene_file.h"
#include "engine/program/program.h"
#include "frontend/hosts/sdl_window.h"
#include "frontend/render/gl.h"
#include "frontend/render/pass_clock.h"
#include "frontend/render/renderer.h"
#include "support/headless.h"

namespace cm::frontend {
namespace {

double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_FrameOverFloor(benchmark::State& state) {
  constexpr int kWidth = 1280, kHeight = 720;
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no video (run under xvfb-run or with SDL_VIDEODRIVER=offscreen)");
    return;
  }
  std::string error;
  std::unique_ptr<SdlWindow> window = SdlWindow::open(
      {"frame bench", kWidth, kHeight, SDL_WINDOW_HIDDEN, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED}, error);
  if (!window) {
    SDL_Quit();
    state.SkipWithError(("no GL window: " + error).c_str());
    return;
  }
  SDL_GL_SetSwapInterval(0);
  {
    test::Headless h;
    const bool showcase = state.range(0) == 1;
    const std::string scene = contentDirectory() + (showcase ? "/scenes/showcase.json" : "/scenes/level.json");
    if (!loadSceneFile(h.engine, scene, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    h.seconds(1);  // the level puts its car in; the showcase's stand turns
    h.engine.screen().qualityLevel = static_cast<int>(state.range(1));
    Renderer renderer;
    const auto floor = [&] {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, kWidth, kHeight);
      glClearColor(0.4f, 0.45f, 0.5f, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      window->swap();
      glFinish();
    };
    // A frame of the program: the scene moves on (the showcase's stand turns,
    // so its shadows must be drawn again), then it is drawn.
    const auto frame = [&] {
      h.frames(1);
      renderer.draw(h.engine, kWidth, kHeight);
      window->swap();
      glFinish();
    };
    frame();  // meshes uploaded, shaders built
    floor();
    using Clock = std::chrono::steady_clock;
    double frameCpu = 0, floorCpu = 0;
    Clock::duration frameWall{}, floorWall{};
    for (auto _ : state) {
      const double c0 = processSeconds();
      const auto w0 = Clock::now();
      frame();
      const double c1 = processSeconds();
      const auto w1 = Clock::now();
      floor();
      const double c2 = processSeconds();
      const auto w2 = Clock::now();
      frameCpu += c1 - c0;
      floorCpu += c2 - c1;
      frameWall += w1 - w0;
      floorWall += w2 - w1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["over_floor"] = frameCpu / std::max(floorCpu, 1e-9);
    state.counters["wall_over_floor"] =
        static_cast<double>(frameWall.count()) / static_cast<double>(std::max<Clock::rep>(floorWall.count(), 1));
    state.counters["frame_ms"] = std::chrono::duration<double, std::milli>(frameWall).count() / n;
    state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floorWall).count() / n;
    state.counters["frame_cpu_ms"] = 1000 * frameCpu / n;
    state.counters["floor_cpu_ms"] = 1000 * floorCpu / n;
    // Then each pass's process CPU time, waited for at its end, over frames of their own.
    constexpr int kTimedFrames = 20;
    renderer.timePasses(true);
    std::array<double, PassClock::kPasses> cpuMs{};
    for (int i = 0; i < kTimedFrames; ++i) {
      frame();
      for (int k = 0; k < PassClock::kPasses; ++k) cpuMs[k] += renderer.passClock().times()[k].cpuMs;
    }
    renderer.timePasses(false);
    for (int k = 0; k < PassClock::kPasses; ++k) {
      std::string name = PassClock::name(static_cast<RenderPass>(k));
      std::replace(name.begin(), name.end(), ' ', '_');
      state.counters[name + "_ms"] = cpuMs[k] / kTimedFrames;
    }
  }
  window.reset();
  SDL_Quit();
}
BENCHMARK(BM_FrameOverFloor)
    ->ArgNames({"showcase", "quality"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
}  // namespace cm::frontend
