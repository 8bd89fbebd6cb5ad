/*
 * Computes normals and tangents for whole meshes, and updates them cheaply when vertices slide
 * along a common direction by differing weights. A triangle whose corners share one weight moves
 * rigidly, so its contribution never changes; only vertices of the other triangles, the seam, need
 * new values. For those, the summed face normals and texture directions are linear in the shift d,
 * so the first call stores a rest sum and a rate per seam vertex. Later calls evaluate sum plus
 * rate and write the seam entries alone, relying on the output vector to keep the rest.
 */
#include "platform/mesh_shift.h"

#include <cmath>

#include "platform/mesh.h"

namespace cm {
namespace mesh_math {
namespace {

// Any unit vector perpendicular to n.
Vec3 perpendicular(Vec3 n) {
  // Crossing with an axis nearly parallel to n would give a tiny, inaccurate vector, so up
  // replaces right once n leans far along x. For n = (1, 0, 0) the result is (0, 0, 1); a zero n
  // yields right.
  Vec3 t = cross(n, std::fabs(n.x) < 0.9f ? Vec3::right() : Vec3::up());
  return t.sqrLength() > 0 ? t.normalized() : Vec3::right();
}

}  // namespace

// Indices must lie inside v. Legs of 2 and 3 at a right angle add a vector of length 6 to each
// corner, so large faces dominate the blend.
void faceNormalSums(const std::vector<Vec3>& v, const std::vector<int32_t>& triangles,
                    std::vector<Vec3>& sums) {
  sums.assign(v.size(), Vec3{});
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const int32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // Unnormalised: its length is twice the triangle's area, which weights it.
    const Vec3 face = cross(v[b] - v[a], v[c] - v[a]);
    sums[a] += face;
    sums[b] += face;
    sums[c] += face;
  }
}

// Guards the divisions by det. The full sums and the seam rates both use this test, so they skip
// the same triangles.
bool spansTexture(const UvSpan& s) {
  return std::fabs(s.det) >= 1e-12f;
}

void tangentSums(const std::vector<Vec3>& v, const std::vector<int32_t>& triangles,
                 const std::vector<UvSpan>& spans, std::vector<Vec3>& alongU, std::vector<Vec3>& alongV) {
  alongU.assign(v.size(), Vec3{});
  alongV.assign(v.size(), Vec3{});
  for (size_t t = 0; t < spans.size(); ++t) {
    const UvSpan& s = spans[t];
    if (!spansTexture(s)) continue;
    const int32_t a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
    const Vec3 e1 = v[b] - v[a], e2 = v[c] - v[a];
    // Solves e1 = su * du1 + sv * dv1 and e2 = su * du2 + sv * dv2 for the position change per
    // unit of u and v. With e1 = (2, 0, 0), du1 = 0.5, dv1 = 0, e2 = (0, 3, 0), du2 = 0, dv2 = 1,
    // det is 0.5, su is (4, 0, 0) and sv is (0, 3, 0).
    const Vec3 su = (e1 * s.dv2 - e2 * s.dv1) / s.det;
    const Vec3 sv = (e2 * s.du1 - e1 * s.du2) / s.det;
    for (int32_t k : {a, b, c}) {
      alongU[k] += su;
      alongV[k] += sv;
    }
  }
}

// The normal must have unit length for the projection to remove its share of alongU. For normal
// up, alongU (2, 1, 0) becomes tangent (1, 0, 0), and cross(normal, t) is (0, 0, -1); an alongV of
// (0, 0, 1) opposes it, so handedness is -1.
Tangent tangentFrom(Vec3 normal, Vec3 alongU, Vec3 alongV) {
  Vec3 t = alongU - normal * dot(normal, alongU);  // Gram-Schmidt
  t = t.sqrLength() > 1e-20f ? t.normalized() : perpendicular(normal);
  return {t, dot(cross(normal, t), alongV) < 0 ? -1.0f : 1.0f};
}

}  // namespace mesh_math

MeshShift::MeshShift(std::vector<Vec3> rest, std::vector<float> weights)
    : rest_(std::move(rest)), weight_(std::move(weights)) {
  weightByCoordinate_.reserve(3 * weight_.size());
  // Reads weight_, not the parameter, which has been moved from by now. Weights 0 and 0.5 become
  // 0, 0, 0, 0.5, 0.5, 0.5, lining up with the x, y, z floats of the positions.
  for (float w : weight_) weightByCoordinate_.insert(weightByCoordinate_.end(), {w, w, w});
}

void MeshShift::place(Vec3 d, std::vector<Vec3>& positions) const {
  positions.resize(rest_.size());
  // Plain floats in blocks of four vertices, each weight given once per
  // coordinate, so that the compiler vectorises the loop; the arithmetic is
  // d * w + rest's.
  float* __restrict out = &positions.data()->x;
  const float* __restrict rest = &rest_.data()->x;
  const float* __restrict w = weightByCoordinate_.data();
  const float along[12] = {d.x, d.y, d.z, d.x, d.y, d.z, d.x, d.y, d.z, d.x, d.y, d.z};
  const size_t count = 3 * rest_.size();
  size_t i = 0;
  for (; i + 12 <= count; i += 12)
    for (size_t k = 0; k < 12; ++k) out[i + k] = along[k] * w[i + k] + rest[i + k];
  // Takes the vertices left after the blocks: with 5 vertices, floats 12 to 14. Blocks end on a
  // multiple of 12, so i % 3 still picks the right coordinate.
  for (; i < count; ++i) out[i] = along[i % 3] * w[i] + rest[i];
}

void MeshShift::findSeams(const std::vector<int32_t>& triangles) {
  std::vector<bool> onSeam(rest_.size(), false);
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const float wa = weight_[triangles[i]], wb = weight_[triangles[i + 1]], wc = weight_[triangles[i + 2]];
    // Exact comparison on purpose: any difference in weight, however small, changes the triangle's
    // edges as d grows. One such triangle puts all three corners on the seam, even two of equal
    // weight.
    if (wa == wb && wb == wc) continue;
    for (size_t k = 0; k < 3; ++k) onSeam[triangles[i + k]] = true;
  }
  seam_.clear();
  for (size_t v = 0; v < onSeam.size(); ++v)
    if (onSeam[v]) seam_.push_back(static_cast<int32_t>(v));
  seamsFound_ = true;
}

namespace {

// Where each vertex stands in the seam list, or −1.
std::vector<int32_t> seamSlots(size_t count, const std::vector<int32_t>& seam) {
  // The -1 is never used as an index: slots are looked up only for triangles with unequal weights,
  // whose corners findSeams has all listed.
  std::vector<int32_t> slot(count, -1);
  for (size_t s = 0; s < seam.size(); ++s) slot[seam[s]] = static_cast<int32_t>(s);
  return slot;
}

// unitNormal(s + cross(d, k)) for n vectors given coordinate by coordinate.
void seamNormals(size_t n, Vec3 d, const float* __restrict sx, const float* __restrict sy,
                 const float* __restrict sz, const float* __restrict kx, const float* __restrict ky,
                 const float* __restrict kz, float* __restrict nx, float* __restrict ny,
                 float* __restrict nz) {
  const float dx = d.x, dy = d.y, dz = d.z;
  for (size_t s = 0; s < n; ++s) {
    const float x = sx[s] + (dy * kz[s] - dz * ky[s]);
    const float y = sy[s] + (dz * kx[s] - dx * kz[s]);
    const float z = sz[s] + (dx * ky[s] - dy * kx[s]);
    // unitNormal's rule: up for a zero sum, else Vec3::normalized's (to
    // rounding).
    const float square = x * x + y * y + z * z;
    const float length = std::sqrt(square);
    // Every lane divides, and selects after: a loop without branches
    // vectorises. One division, and three products by its result.
    const float inverse = 1.0f / length;
    const float ux = x * inverse, uy = y * inverse, uz = z * inverse;
    // A zero length makes the inverse infinite and the products NaN, which these selections
    // discard. A sum that is short but not zero gives the zero vector, while an exactly zero one
    // gives up.
    const bool some = length > 1e-5f;
    const float upIfNone = square > 0 ? 0.0f : 1.0f;
    nx[s] = some ? ux : 0.0f;
    ny[s] = some ? uy : upIfNone;
    nz[s] = some ? uz : 0.0f;
  }
}

}  // namespace

void MeshShift::normals(Vec3 d, const std::vector<int32_t>& triangles, std::vector<Vec3>& out) {
  if (!normalsReady_) {
    if (!seamsFound_) findSeams(triangles);
    std::vector<Vec3> sums;
    mesh_math::faceNormalSums(rest_, triangles, sums);
    out.resize(rest_.size());
    // The only time vertices off the seam are written. Callers must hand in the same vector on
    // later calls, unchanged elsewhere.
    for (size_t v = 0; v < sums.size(); ++v) out[v] = mesh_math::unitNormal(sums[v]);
    std::vector<Vec3> rate(seam_.size());
    const std::vector<int32_t> slot = seamSlots(rest_.size(), seam_);
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
      const int32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
      const float beta = weight_[b] - weight_[a], gamma = weight_[c] - weight_[a];
      if (beta == 0 && gamma == 0) continue;
      // Shifted edges are e1 + d * beta and e2 + d * gamma. In their cross product the d with d
      // term vanishes, leaving cross(e1, e2) + cross(d, r). For e1 = (1, 0, 0), e2 = (0, 1, 0),
      // beta 0 and gamma 1, r is (-1, 0, 0); d = (0, 0, 2) then gives (0, -2, 1), as direct
      // computation does.
      const Vec3 r = (rest_[c] - rest_[a]) * beta - (rest_[b] - rest_[a]) * gamma;
      for (int32_t k : {a, b, c}) rate[slot[k]] += r;
    }
    restNormalSum_.assign(seam_, sums);
    normalRate_.assign(rate);
    seamNormal_.resize(seam_.size());
    normalsReady_ = true;
  }
  // One pass the compiler vectorises, then the results into their places.
  const size_t n = seam_.size();
  // Starts from the rest sums every time, not from the last result, so rounding errors do not pile
  // up over many shifts.
  seamNormals(n, d, restNormalSum_.x.data(), restNormalSum_.y.data(), restNormalSum_.z.data(),
              normalRate_.x.data(), normalRate_.y.data(), normalRate_.z.data(), seamNormal_.x.data(),
              seamNormal_.y.data(), seamNormal_.z.data());
  const float *nx = seamNormal_.x.data(), *ny = seamNormal_.y.data(), *nz = seamNormal_.z.data();
  for (size_t s = 0; s < n; ++s) out[seam_[s]] = {nx[s], ny[s], nz[s]};
}

void MeshShift::tangents(Vec3 d, const std::vector<int32_t>& triangles, const std::vector<UvSpan>& spans,
                         const std::vector<Vec3>& normals, std::vector<Tangent>& out) {
  if (!tangentsReady_) {
    if (!seamsFound_) findSeams(triangles);
    std::vector<Vec3> alongU, alongV;
    mesh_math::tangentSums(rest_, triangles, spans, alongU, alongV);
    out.resize(rest_.size());
    // Seam entries are provisional here, as they pair rest sums with the normals passed in; the
    // last loop overwrites them in the same call.
    for (size_t v = 0; v < rest_.size(); ++v)
      out[v] = mesh_math::tangentFrom(normals[v], alongU[v], alongV[v]);
    restAlongU_.resize(seam_.size());
    restAlongV_.resize(seam_.size());
    rateU_.assign(seam_.size(), 0);
    rateV_.assign(seam_.size(), 0);
    const std::vector<int32_t> slot = seamSlots(rest_.size(), seam_);
    for (size_t s = 0; s < seam_.size(); ++s) {
      restAlongU_[s] = alongU[seam_[s]];
      restAlongV_[s] = alongV[seam_[s]];
    }
    for (size_t t = 0; t < spans.size(); ++t) {
      const UvSpan& span = spans[t];
      if (!mesh_math::spansTexture(span)) continue;
      const int32_t a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
      const float beta = weight_[b] - weight_[a], gamma = weight_[c] - weight_[a];
      if (beta == 0 && gamma == 0) continue;
      // The tangent sums with each edge replaced by its weight difference: the shift adds d * u to
      // alongU and d * v to alongV. With du1 = dv2 = 1, dv1 = du2 = 0, beta 0 and gamma 1, u is 0
      // and v is 1, so only alongV follows d.
      const float u = (beta * span.dv2 - gamma * span.dv1) / span.det;
      const float v = (gamma * span.du1 - beta * span.du2) / span.det;
      for (int32_t k : {a, b, c}) {
        rateU_[slot[k]] += u;
        rateV_[slot[k]] += v;
      }
    }
    tangentsReady_ = true;
  }
  // Needs the seam normals already updated for this d, because each tangent is made perpendicular
  // to the normal given here.
  for (size_t s = 0; s < seam_.size(); ++s) {
    const int32_t v = seam_[s];
    out[v] =
        mesh_math::tangentFrom(normals[v], restAlongU_[s] + d * rateU_[s], restAlongV_[s] + d * rateV_[s]);
  }
}

}  // namespace cm
