// One game second of car 2 driving in circles in first gear: every component
// of its template and its physics, headless at 60 frames per second (physics
// at 50 steps per second).
#include <benchmark/benchmark.h>

#include "support/car2_template.h"

namespace cm {
namespace {

void BM_Car2GameSecond(benchmark::State& state) {
  test::Headless h;
  test::Car2 car(h);
  car.startEngine();
  car.press("clutchpedal");
  car.click("gearupbutton");
  h.seconds(0.3f);
  car.release("clutchpedal");
  car.accelerator(8);
  car.press("steerleftbutton");
  h.seconds(3);
  for (auto _ : state) h.frames(60, 1.0f / 60);
  if (h.errors() != 0) state.SkipWithError(h.allLog().c_str());
  // Game seconds per real second.
  state.counters["x_realtime"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["mph"] = car.mph();
  state.counters["running"] = car.unit->start;
}
BENCHMARK(BM_Car2GameSecond)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cm
