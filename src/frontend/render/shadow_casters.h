// What the key light's shadow map was last drawn from: the light's square and
// each caster's shape, mesh and pose. A frame in which neither the square nor
// the casters changed, and no caster moved any point of its mesh by more than
// a fraction of a texel, keeps the map as it is: a car at rest, a paused
// scene or a still menu throws the same shadow without drawing it again.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/render/frame_view.h"

namespace cm::frontend {

class ShadowCasters {
 public:
  // Whether a map of `light` drawn from `casters` could differ from the
  // recorded one: a caster moved some point of its mesh more than `tolerance` (m).
  bool changed(const Mat4& light, const std::vector<const DrawItem*>& casters, float tolerance) const;
  void record(const Mat4& light, const std::vector<const DrawItem*>& casters);
  void forget() { recorded_ = false; }

 private:
  struct Caster {
    uint64_t geometry = 0;  // which shape, and what its mesh is built from
    Mat4 model;
    float reach = 0;  // the furthest point of its mesh from its origin, in its own units
  };
  bool recorded_ = false;
  Mat4 light_;
  std::vector<Caster> casters_;
};

}  // namespace cm::frontend
