// Cost of the spring sheet. One late frame against a bare move of as many
// vertices (`v += d`, built with -O3) timed in the same run:
// `sheet_over_bare` is their ratio.
// Headless nothing reads the normals; "drawn" reads them after every frame as
// the renderer does; "still" keeps the target at rest. Also the banding done
// once at start, on the procedural springs and on long generated coils of a
// fixed pitch, whose band count grows with the vertex count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "bare_move.h"
#include "platform/mesh.h"
#include "platform/shape.h"
#include "rig/SpringSheet.h"
#include "support/headless.h"

namespace cm {
namespace {

struct SpringScene {
  test::Headless h;
  SceneObject& mount = h.object("top mount", {0, 0.2f, 0});
  SceneObject& spring = h.staged("spring");
  SpringSheet* sheet = nullptr;
  explicit SpringScene(int turns) {
    spring.node().setRotation(Quat::euler(-90, 0, 0));
    auto& shape = spring.addComponent<Shape>();
    shape.mesh = Shape::Mesh::CoilSpring;
    shape.radius = 0.06f;
    shape.length = 0.4f;
    shape.turns = turns;
    spring.addComponent<MeshHolder>();
    sheet = &spring.addComponent<SpringSheet>();
    sheet->TargetTransform = mount.node();
    sheet->UpdateStartPosition();
    sheet->MaxZDistBetweenVertices = 0.02f;
    h.build();
  }
};

enum class Viewer { Headless, Drawn, Still };

void springSheetFrame(benchmark::State& state, Viewer viewer) {
  using Clock = std::chrono::steady_clock;
  SpringScene s(static_cast<int>(state.range(0)));
  s.h.frames(1);
  const Mesh& mesh = *s.spring.getComponent<MeshHolder>()->mesh();
  std::vector<Vec3> bare = s.sheet->Vertices();
  Clock::duration sheetTime{}, bareTime{};
  float lift = 0;
  for (auto _ : state) {
    if (viewer != Viewer::Still) lift = lift > 0.1f ? 0 : lift + 0.001f;
    s.mount.node().setPosition({0, 0.2f + lift, 0});
    const auto t0 = Clock::now();
    s.sheet->onLateFrame();
    if (viewer == Viewer::Drawn) benchmark::DoNotOptimize(mesh.normals().data());
    const auto t1 = Clock::now();
    const Vec3 d{0, lift, 0};
    bench::bareMove(bare, d);
    benchmark::DoNotOptimize(bare.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    sheetTime += t1 - t0;
    bareTime += t2 - t1;
  }
  const double n = static_cast<double>(bare.size());
  const double frames = static_cast<double>(state.iterations());
  state.counters["vertices"] = n;
  state.counters["sheet_ns_per_vertex"] =
      std::chrono::duration<double, std::nano>(sheetTime).count() / (frames * n);
  state.counters["bare_ns_per_vertex"] =
      std::chrono::duration<double, std::nano>(bareTime).count() / (frames * n);
  state.counters["sheet_over_bare"] =
      static_cast<double>(sheetTime.count()) / static_cast<double>(std::max<Clock::rep>(bareTime.count(), 1));
}

void BM_SpringSheetFrame(benchmark::State& state) {
  springSheetFrame(state, Viewer::Headless);
}
void BM_SpringSheetFrameDrawn(benchmark::State& state) {
  springSheetFrame(state, Viewer::Drawn);
}
void BM_SpringSheetFrameStill(benchmark::State& state) {
  springSheetFrame(state, Viewer::Still);
}
BENCHMARK(BM_SpringSheetFrame)->Arg(6)->Arg(24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpringSheetFrameDrawn)->Arg(6)->Arg(24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpringSheetFrameStill)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_SpringSheetStart(benchmark::State& state) {
  for (auto _ : state) {
    SpringScene s(static_cast<int>(state.range(0)));
    s.h.frames(1);
    benchmark::DoNotOptimize(s.sheet->VerticesGroups.data());
  }
}
BENCHMARK(BM_SpringSheetStart)->Arg(6)->Arg(24)->Unit(benchmark::kMicrosecond);

// A coil of 8 vertices round the wire, 32 rings a turn and 0.05 a turn: the
// spring grows longer, and its band count with it, as vertices are added.
std::shared_ptr<Mesh> longCoil(int vertices) {
  std::vector<Vec3> v;
  v.reserve(vertices);
  for (int i = 0; static_cast<int>(v.size()) < vertices; ++i) {
    const float turn = static_cast<float>(i / 8) / 32;
    const float around = 6.2831853f * turn, wire = 6.2831853f * static_cast<float>(i % 8) / 8;
    const float r = 0.06f + 0.008f * std::cos(wire);
    v.push_back({r * std::cos(around), r * std::sin(around), 0.05f * turn + 0.008f * std::sin(wire)});
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->setVertices(std::move(v));
  return mesh;
}

void BM_SpringSheetGrouping(benchmark::State& state) {
  const auto mesh = longCoil(static_cast<int>(state.range(0)));
  size_t groups = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto h = std::make_unique<test::Headless>();
    SceneObject& spring = h->staged("spring");
    SceneObject& target = h->object("target", {0, 0, -1});
    spring.addComponent<MeshHolder>().setSharedMesh(mesh);
    auto& sheet = spring.addComponent<SpringSheet>();
    sheet.TargetTransform = target.node();
    sheet.MaxZDistBetweenVertices = 0.02f;
    h->build();
    state.ResumeTiming();
    sheet.onStart();
    groups = sheet.VerticesGroups.size();
    state.PauseTiming();
    h.reset();
    state.ResumeTiming();
  }
  state.counters["bands"] = static_cast<double>(groups);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SpringSheetGrouping)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
}  // namespace cm
