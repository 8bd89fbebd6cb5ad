// Cost of the spring sheet: one late frame deforming a procedural coil
// spring (upload of every vertex and recalculation of normals and tangents),
// and the banding done once at start, on a spring of 6 and one of 24 turns.
#include <benchmark/benchmark.h>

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

void BM_SpringSheetFrame(benchmark::State& state) {
  SpringScene s(static_cast<int>(state.range(0)));
  s.h.frames(1);
  float lift = 0;
  for (auto _ : state) {
    lift = lift > 0.1f ? 0 : lift + 0.001f;
    s.mount.node().setPosition({0, 0.2f + lift, 0});
    s.h.frames(1);
  }
  state.counters["vertices"] = static_cast<double>(s.sheet->Vertices.size());
}
BENCHMARK(BM_SpringSheetFrame)->Arg(6)->Arg(24)->Unit(benchmark::kMicrosecond);

void BM_SpringSheetStart(benchmark::State& state) {
  for (auto _ : state) {
    SpringScene s(static_cast<int>(state.range(0)));
    s.h.frames(1);
    benchmark::DoNotOptimize(s.sheet->VerticesGroups.data());
  }
}
BENCHMARK(BM_SpringSheetStart)->Arg(6)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cm
