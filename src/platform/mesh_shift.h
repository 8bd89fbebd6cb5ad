// The arithmetic of a mesh's derived channels, and its one-direction shift.
//
// A MeshShift places every vertex at d × weight + rest for a shift d that
// changes each frame and weights and rest positions that do not. Moving the
// three corners of a triangle along one direction leaves no term quadratic in
// d in its face normal: with e1 = b − a and e2 = c − a at rest and β, γ the
// weight differences of b and c to a,
//   cross(e1 + βd, e2 + γd) = cross(e1, e2) + cross(d, βe2 − γe1),
// and the tangent sums are linear in d. So each vertex's unnormalised normal
// is its rest sum plus cross(d, K) and its tangent sums their rest values plus
// d times a number, with K and the numbers fixed. Only vertices that touch a
// triangle whose corners have different weights (a seam) change at all; the
// others keep the normals and tangents of the rest shape.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace cm {

struct Tangent;

// What the tangent sum needs of one triangle's texture coordinates.
struct UvSpan {
  float du1, dv1, du2, dv2, det;
};

namespace mesh_math {

// Sums of the area-weighted face normals at each vertex, resized to the count.
void faceNormalSums(const std::vector<Vec3>& positions, const std::vector<int32_t>& triangles,
                    std::vector<Vec3>& sums);
// A summed normal as a unit vector; up where the sum is zero.
inline Vec3 unitNormal(Vec3 sum) {
  return sum.sqrLength() > 0 ? sum.normalized() : Vec3::up();
}
bool spansTexture(const UvSpan& s);
// Per-vertex sums of the directions of increasing u and v.
void tangentSums(const std::vector<Vec3>& positions, const std::vector<int32_t>& triangles,
                 const std::vector<UvSpan>& spans, std::vector<Vec3>& alongU, std::vector<Vec3>& alongV);
Tangent tangentFrom(Vec3 normal, Vec3 alongU, Vec3 alongV);

}  // namespace mesh_math

class MeshShift {
 public:
  // One weight per rest position; the caller checks the counts.
  MeshShift(std::vector<Vec3> rest, std::vector<float> weights);

  size_t size() const { return rest_.size(); }
  // positions[i] = d × weight[i] + rest[i], for every vertex.
  void place(Vec3 d, std::vector<Vec3>& positions) const;
  // The unit normals of the shape shifted by d. The first call fills every
  // entry from the rest shape; later calls rewrite only the seam vertices.
  void normals(Vec3 d, const std::vector<int32_t>& triangles, std::vector<Vec3>& out);
  // The same for the tangents, against normals already made for d.
  void tangents(Vec3 d, const std::vector<int32_t>& triangles, const std::vector<UvSpan>& spans,
                const std::vector<Vec3>& normals, std::vector<Tangent>& out);
  // New texture coordinates: the tangent constants are made again on next use.
  void texturesChanged() { tangentsReady_ = false; }

 private:
  // Vectors stored coordinate by coordinate, so that a pass over them vectorises.
  struct Columns {
    std::vector<float> x, y, z;
    void resize(size_t n) {
      x.resize(n);
      y.resize(n);
      z.resize(n);
    }
    void assign(const std::vector<Vec3>& v) {
      resize(v.size());
      for (size_t i = 0; i < v.size(); ++i) x[i] = v[i].x, y[i] = v[i].y, z[i] = v[i].z;
    }
    // The entries of `all` at the given indices.
    void assign(const std::vector<int32_t>& at, const std::vector<Vec3>& all) {
      resize(at.size());
      for (size_t i = 0; i < at.size(); ++i) x[i] = all[at[i]].x, y[i] = all[at[i]].y, z[i] = all[at[i]].z;
    }
  };

  void findSeams(const std::vector<int32_t>& triangles);

  std::vector<Vec3> rest_;
  std::vector<float> weight_;
  std::vector<float> weightByCoordinate_;  // each weight three times, for place()
  bool seamsFound_ = false;
  std::vector<int32_t> seam_;  // vertices touching a triangle of unequal weights
  bool normalsReady_ = false;
  Columns restNormalSum_, normalRate_;  // per seam vertex: sum = rest + cross(d, rate)
  Columns seamNormal_;                  // scratch
  bool tangentsReady_ = false;
  std::vector<Vec3> restAlongU_, restAlongV_;  // per seam vertex
  std::vector<float> rateU_, rateV_;           // along = rest + d × rate
};

}  // namespace cm
