// Synthesis of every sound clip, as a scene with a car does while it loads.
#include <benchmark/benchmark.h>

#include "engine/audio/clip.h"

namespace cm {
namespace {

void BM_SynthesiseEveryClip(benchmark::State& state) {
  size_t samples = 0;
  for (auto _ : state) {
    samples = 0;
    for (const std::string& name : clipRecipes()) samples += synthesiseClip(name)->samples.size();
  }
  state.counters["samples"] = static_cast<double>(samples);
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(samples),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SynthesiseEveryClip)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cm
