// One game second of car 1 driving in circles in second gear: every
// component of its template and its physics, headless at 60 frames per
// second (physics at 50 steps per second).
#include <benchmark/benchmark.h>

#include "support/car1_drive.h"

namespace cm {
namespace {

void BM_Car1GameSecond(benchmark::State& state) {
  test::Car1Drive d;
  d.startEngine();
  d.shift("gearupbutton");
  d.throttle(300);
  d.run(3);
  d.press("gearupbutton");
  d.hold("steerleft").press();
  d.run(2);
  for (auto _ : state) d.h.frames(60, 1.0f / 60);
  if (d.h.errors() != 0) state.SkipWithError(d.h.allLog().c_str());
  // Game seconds per real second.
  state.counters["x_realtime"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["mph"] = d.unit->CurrentSpeed();
}
BENCHMARK(BM_Car1GameSecond)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cm
