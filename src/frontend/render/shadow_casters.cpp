#include "frontend/render/shadow_casters.h"

#include <algorithm>
#include <cmath>

#include "frontend/render/frame_fingerprint.h"
#include "platform/mesh.h"

namespace cm::frontend {
namespace {

const Mesh* workingMesh(const Shape& s) {
  const MeshHolder* holder = s.object().findComponent<MeshHolder>();
  return holder ? holder->mesh().get() : nullptr;
}

uint64_t geometryOf(const Shape& s, const Mesh* working) {
  Fingerprint print;
  print.add(&s);
  if (working) {
    print.add(working->id());
    print.add(working->revision());
    return print.value();
  }
  print.add(s.mesh);
  print.add(s.size);
  print.add(s.radius);
  print.add(s.innerRadius);
  print.add(s.length);
  print.add(s.teeth);
  print.add(s.turns);
  print.add(s.wireRadius);
  return print.value();
}

// Round meshes lie along z within their radius (a gear's teeth and a coil's
// wire a little past it); a working mesh has no such bound, so any move counts.
float reachOf(const Shape& s, const Mesh* working) {
  if (working) return 1e9f;
  if (s.mesh == Shape::Mesh::Box) return 0.5f * s.size.length();
  return std::hypot(1.3f * s.radius + s.wireRadius, 0.5f * s.length);
}

// How far any point within `reach` of the origin moves from pose a to pose b:
// at most the origin's move plus the linear part's change (its Frobenius norm) times reach.
float furthestMove(const Mat4& a, const Mat4& b, float reach) {
  float linear = 0;
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) {
      const float d = a.m[column * 4 + row] - b.m[column * 4 + row];
      linear += d * d;
    }
  const Vec3 shift{a.m[12] - b.m[12], a.m[13] - b.m[13], a.m[14] - b.m[14]};
  return shift.length() + std::sqrt(linear) * reach;
}

}  // namespace

bool ShadowCasters::changed(const Mat4& light, const std::vector<const DrawItem*>& casters, float tolerance) const {
  if (!recorded_ || casters.size() != casters_.size()) return true;
  // The light's square moves in whole texels: any change redraws.
  if (!std::equal(std::begin(light.m), std::end(light.m), std::begin(light_.m))) return true;
  for (size_t i = 0; i < casters.size(); ++i) {
    const Caster& was = casters_[i];
    const Shape& s = *casters[i]->shape;
    if (geometryOf(s, workingMesh(s)) != was.geometry) return true;
    if (furthestMove(casters[i]->model, was.model, was.reach) > tolerance) return true;
  }
  return false;
}

void ShadowCasters::record(const Mat4& light, const std::vector<const DrawItem*>& casters) {
  recorded_ = true;
  light_ = light;
  casters_.clear();
  for (const DrawItem* item : casters) {
    const Shape& s = *item->shape;
    const Mesh* working = workingMesh(s);
    casters_.push_back({geometryOf(s, working), item->model, reachOf(s, working)});
  }
}

}  // namespace cm::frontend
