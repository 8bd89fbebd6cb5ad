// Cost of the loop itself: a scene of trivial components, run headless.
#include <benchmark/benchmark.h>

#include "support/headless.h"

namespace cm {
namespace {

struct Trivial : Component {
  long calls = 0;
  void onPhysicsStep() override { ++calls; }
  void onFrame() override { ++calls; }
  void onLateFrame() override { ++calls; }
};

// One physics step per frame (step and frame both 1/64 s, exact in floats),
// so each frame makes three hook calls per component.
void BM_LoopFrame(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  test::Headless h;
  h.engine.time().fixedDeltaTime = 1.0f / 64;
  std::vector<Trivial*> comps;
  for (int i = 0; i < objects; ++i)
    comps.push_back(&h.object("o" + std::to_string(i)).addComponent<Trivial>());
  h.frames(1, 1.0f / 64);
  for (auto _ : state) h.engine.frame(1.0f / 64);
  long calls = 0;
  for (Trivial* c : comps) calls += c->calls;
  benchmark::DoNotOptimize(calls);
  state.counters["frames/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["s/hook"] = benchmark::Counter(
      3.0 * objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoopFrame)->Arg(1000)->Arg(10000);

// Hooks of its own on every component, none on most (the showcase has 360
// components and 74 per-frame hooks): the loop visits only the components
// whose types have a pass's hook, so `s/component` is the per-frame cost the
// others add.
struct NoHooks : Component {
  void onStart() override {}
};
void BM_LoopFrameOneInTenHooked(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  test::Headless h;
  h.engine.time().fixedDeltaTime = 1.0f / 64;
  for (int i = 0; i < objects; ++i) {
    SceneObject& o = h.object("o" + std::to_string(i));
    if (i % 10 == 0)
      o.addComponent<Trivial>();
    else
      o.addComponent<NoHooks>();
  }
  h.frames(1, 1.0f / 64);
  for (auto _ : state) h.engine.frame(1.0f / 64);
  state.counters["s/component"] =
      benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoopFrameOneInTenHooked)->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace cm
