// The inspector's per-tap and per-frame work on car 2 (about 130 objects):
// one pick at the screen centre, the power path over the whole scene, and the
// open card's refresh.
#include <benchmark/benchmark.h>

#include "engine/inspector/inspector.h"
#include "engine/inspector/power_path.h"
#include "support/car2_template.h"

namespace cm {
namespace {

void BM_PickAtScreenCentre(benchmark::State& state) {
  test::Headless h;
  test::Car2 car(h);
  h.seconds(0.5f);
  Inspector inspector(h.engine);
  for (auto _ : state) benchmark::DoNotOptimize(inspector.tap(640, 360, 1280, 720));
}
BENCHMARK(BM_PickAtScreenCentre)->Unit(benchmark::kMicrosecond);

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
