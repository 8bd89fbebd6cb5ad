// Documents far larger than any shipped one: an object with N members (the
// reader checks every member name against the others) and a hierarchy N
// deep (the loader checks parent chains for cycles). Both should grow
// linearly with N; the reported complexity says whether they do.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/files/json.h"
#include "engine/files/scene_file.h"
#include "support/headless.h"

namespace cm {
namespace {

void BM_ParseWideObject(benchmark::State& state) {
  std::string text = "{";
  for (int64_t i = 0; i < state.range(0); ++i) text += "\"k" + std::to_string(i) + "\": 0,";
  text.back() = '}';
  for (auto _ : state) benchmark::DoNotOptimize(parseJson(text));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseWideObject)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 18)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_BuildDeepHierarchy(benchmark::State& state) {
  std::string text = "{\"objects\": [{\"id\": \"o0\"}";
  for (int64_t i = 1; i < state.range(0); ++i)
    text += ",{\"id\": \"o" + std::to_string(i) + "\", \"parent\": \"#o" + std::to_string(i - 1) + "\"}";
  text += "]}";
  const Value doc = parseJson(text);
  test::Headless h;
  for (auto _ : state) benchmark::DoNotOptimize(buildObjects(h.engine, doc, "deep.json"));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildDeepHierarchy)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 18)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cm
