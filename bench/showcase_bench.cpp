// One game second of the showcase scene: both chassis on the four-post stand
// in its warp regime, the selected one spinning its wheels and steering, all
// rig parts, spring sheets and the orbit camera running; headless at 60
// frames per second. Also: the same second in slow motion at time scale 0.2,
// where the physics step is scaled down so there are as many steps per real
// second as at full speed.
#include <benchmark/benchmark.h>

#include "engine/files/scene_file.h"
#include "engine/program/program.h"
#include "platform/input.h"
#include "platform/time.h"
#include "support/headless.h"

namespace cm {
namespace {

void runShowcase(benchmark::State& state, int slowSteps) {
  test::Headless h;
  std::string error;
  if (!loadSceneFile(h.engine, contentDirectory() + "/scenes/showcase.json", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  h.frames(1);
  Input& in = h.engine.input();
  for (const char* key : {"e", "e", "e"}) {
    in.keysDown.insert(key);
    h.frames(1);
  }
  for (int i = 0; i < slowSteps; ++i) {
    in.keysDown.insert("keypad -");
    h.frames(1);
  }
  in.axes["Vertical"] = 1;
  in.axes["Horizontal"] = 0.5f;
  h.seconds(1);
  for (auto _ : state) h.frames(60, 1.0f / 60);
  if (h.errors() != 0) state.SkipWithError(h.allLog().c_str());
  // Real seconds of the scene run per second of computing.
  state.counters["x_realtime"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["time_scale"] = h.engine.time().timeScale;
}

void BM_ShowcaseSecond(benchmark::State& state) {
  runShowcase(state, 0);
}
void BM_ShowcaseSecondSlowMotion(benchmark::State& state) {
  runShowcase(state, 4);
}
BENCHMARK(BM_ShowcaseSecond)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowcaseSecondSlowMotion)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cm
