// The inspector's per-tap and per-frame work on car 2 (about 130 objects):
// one pick, the power path over the whole scene, and the
// open card's refresh.
#include <benchmark/benchmark.h>

#include "engine/inspector/inspector.h"
#include "engine/inspector/power_path.h"
#include "support/car2_template.h"

namespace cm {
namespace {

// A tap's reach in pixels: 0 the exact ray, 44 a fingertip at density 1
// (rings of rays until one finds a part), 88 at density 2. At the centre the
// first ray finds a part; in the corner no ray does, the worst case.
void pickAt(benchmark::State& state, float x, float y) {
  test::Headless h;
  test::Car2 car(h);
  h.seconds(0.5f);
  Inspector inspector(h.engine);
  const float radius = static_cast<float>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(inspector.tap(x, y, 1280, 720, radius));
}
void BM_PickAtScreenCentre(benchmark::State& state) {
  pickAt(state, 640, 360);
}
void BM_PickInTheEmptyCorner(benchmark::State& state) {
  pickAt(state, 60, 60);
}
BENCHMARK(BM_PickAtScreenCentre)->Arg(0)->Arg(44)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickInTheEmptyCorner)->Arg(0)->Arg(44)->Arg(88)->Unit(benchmark::kMicrosecond);

void BM_PowerPathAndCard(benchmark::State& state) {
  test::Headless h;
  test::Car2 car(h);
  car.startEngine();
  Inspector inspector(h.engine);
  inspector.pick(car.part("laygear1"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(powerPath(h.engine.scene()).size());
    inspector.update();
  }
  state.counters["lit"] = static_cast<double>(powerPath(h.engine.scene()).size());
}
BENCHMARK(BM_PowerPathAndCard)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cm
