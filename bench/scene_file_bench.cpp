// Scene files: reading car 1's template (the largest shipped file) as text
// into a document, building its objects, and instantiating it from the
// parsed-file cache as the level does when it spawns the car.
#include <benchmark/benchmark.h>

#include "engine/files/file_io.h"
#include "engine/files/json.h"
#include "engine/files/scene_file.h"
#include "support/headless.h"

namespace cm {
namespace {

const std::string kCar1 = CARMECH_CONTENT_DIR "/cars/car1.json";

void BM_ParseCar1Template(benchmark::State& state) {
  std::string text, error;
  if (!files::readText(kCar1, text, error)) return state.SkipWithError(error.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(parseJson(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseCar1Template)->Unit(benchmark::kMicrosecond);

void BM_BuildCar1Objects(benchmark::State& state) {
  std::string text, error;
  if (!files::readText(kCar1, text, error)) return state.SkipWithError(error.c_str());
  const Value doc = parseJson(text);
  test::Headless h;
  for (auto _ : state) benchmark::DoNotOptimize(buildObjects(h.engine, doc, kCar1));
}
BENCHMARK(BM_BuildCar1Objects)->Unit(benchmark::kMicrosecond);

void BM_InstantiateCar1(benchmark::State& state) {
  test::Headless h;
  int n = 0;
  for (auto _ : state) {
    auto car = h.engine.instantiate(Prefab{kCar1}, {static_cast<float>(10 * n++), 0, 0}, Quat::identity());
    if (!car) return state.SkipWithError(h.allLog().c_str());
    state.PauseTiming();
    h.engine.destroy(*car);
    h.frames(1);  // frees the instance
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateCar1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cm
