#include "rig/SpringSheet.h"

#include <algorithm>
#include <cmath>

#include "platform/debug_draw.h"
#include "platform/errors.h"
#include "platform/log.h"
#include "platform/scene_object.h"

namespace cm {

VerticesGroup::VerticesGroup(const std::vector<Vec3>& groupVertices) {
  Vec3 sum;
  for (Vec3 v : groupVertices) sum += v;
  if (!groupVertices.empty()) startCenter_ = sum / static_cast<float>(groupVertices.size());
}

void VerticesGroup::AddVertex(int32_t index, Vec3 vertex) {
  offsets_.emplace_back(index, vertex - startCenter_);
}

void SpringSheet::UpdateStartPosition() {
  StartTargetPosition = node().inverseTransformPoint(TargetTransform->position() + OffsetTargetPosition);
}

void SpringSheet::onStart() {
  // Without a target or a mesh there is nothing to deform: say so once and
  // stop, leaving the mesh as it is.
  if (!TargetTransform) {
    log().error("targetTransform is null");
    setEnabled(false);
    return;
  }
  MeshFilter = object().getComponent<MeshHolder>();
  if (!MeshFilter || !MeshFilter->sharedMesh()) {
    log().error("meshFilter is null");
    setEnabled(false);
    return;
  }
  MeshFilter->setMesh(MeshFilter->sharedMesh());
  InitGroupingVertices();
}

void SpringSheet::onLateFrame() {
  UpdateMesh();
}

namespace {

// Lowest z first; the order is stable, and coordinates that are not numbers
// go last so the order stays well defined.
void sortByZ(std::vector<Vec3>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](Vec3 a, Vec3 b) { return !std::isnan(a.z) && (std::isnan(b.z) || a.z < b.z); });
}

bool inBand(float limit, float z) {
  return limit > z || approximately(limit, z);
}

bool finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The group whose start centre is nearest to v; ties stay with the earlier,
// lower band.
size_t nearestByScan(const std::vector<VerticesGroup>& groups, Vec3 v) {
  size_t best = 0;
  float bestDistance = (v - groups[0].StartCenterPoint()).sqrLength();
  for (size_t g = 1; g < groups.size(); ++g) {
    const float d = (v - groups[g].StartCenterPoint()).sqrLength();
    if (d < bestDistance) {
      best = g;
      bestDistance = d;
    }
  }
  return best;
}

// The same choice found from the centres sorted by z: the search runs
// outwards from the vertex's z and stops on each side at the first centre
// whose z distance alone exceeds the best squared distance so far. Every
// group it skips is farther than the one chosen, so the choice and its tie
// rule are the scan's.
class NearestCentre {
 public:
  explicit NearestCentre(const std::vector<VerticesGroup>& groups) : groups_(groups) {
    byZ_.reserve(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
      const Vec3 c = groups[g].StartCenterPoint();
      allFinite_ = allFinite_ && finite(c);
      byZ_.push_back({c, g});
    }
    std::stable_sort(byZ_.begin(), byZ_.end(), [](const Entry& a, const Entry& b) { return a.c.z < b.c.z; });
  }

  size_t operator()(Vec3 v) const {
    // Infinities and values that are not numbers defeat the z bound; the
    // plain scan gives their (well defined) choice.
    if (!allFinite_ || !finite(v)) return nearestByScan(groups_, v);
    size_t best = 0;
    float bestDistance = (v - groups_[0].StartCenterPoint()).sqrLength();
    auto consider = [&](const Entry& e) {
      const Vec3 d = v - e.c;
      if (d.z * d.z > bestDistance) return false;
      const float distance = d.sqrLength();
      if (distance < bestDistance || (distance == bestDistance && e.group < best)) {
        best = e.group;
        bestDistance = distance;
      }
      return true;
    };
    const auto split =
        std::lower_bound(byZ_.begin(), byZ_.end(), v.z, [](const Entry& e, float z) { return e.c.z < z; });
    for (auto it = split; it != byZ_.end() && consider(*it); ++it) {
    }
    for (auto it = split; it != byZ_.begin() && consider(*(it - 1)); --it) {
    }
    return best;
  }

 private:
  struct Entry {
    Vec3 c;
    size_t group;
  };
  const std::vector<VerticesGroup>& groups_;
  std::vector<Entry> byZ_;
  bool allFinite_ = true;
};

}  // namespace

void SpringSheet::InitGroupingVertices() {
  VerticesGroups.clear();
  std::vector<Vec3> remaining = MeshFilter->mesh()->vertices();
  sortByZ(remaining);
  // The band is every entry within the band height of the first. The list is
  // sorted and an entry that passes lets every lower one pass, so the band is
  // the run from the front up to the first entry that fails; and positions
  // equal to a band entry share its z and so lie in that run too, which makes
  // removing the band's positions by value the same as dropping the run.
  std::vector<Vec3> band;
  size_t front = 0;
  while (front < remaining.size()) {
    const float limit = remaining[front].z + MaxZDistBetweenVertices;
    size_t end = front;
    while (end < remaining.size() && inBand(limit, remaining[end].z)) ++end;
    if (end > front) {
      band.assign(remaining.begin() + front, remaining.begin() + end);
      VerticesGroups.emplace_back(band);
      front = end;
      continue;
    }
    // A negative band height or a z that is no finite number leaves even the
    // first entry out. It then makes a band of its own and takes every entry
    // at its position with it, so the loop ends. Each further entry of the
    // same z fails the same way, so the whole run of that z is used up here.
    size_t runEnd = front + 1;
    while (runEnd < remaining.size() && remaining[runEnd].z == remaining[front].z) ++runEnd;
    std::vector<Vec3> run(remaining.begin() + front, remaining.begin() + runEnd);
    while (!run.empty()) {
      const Vec3 first = run.front();
      VerticesGroups.emplace_back(std::vector<Vec3>{first});
      run.erase(run.begin());
      std::erase_if(run, [&](Vec3 v) { return v == first; });
    }
    front = runEnd;
  }

  CalculateProcentDeformation();

  // Each vertex joins the group whose start centre is nearest.
  const std::vector<Vec3>& mesh = MeshFilter->mesh()->vertices();
  if (VerticesGroups.empty()) return;
  const NearestCentre nearest(VerticesGroups);
  for (size_t i = 0; i < mesh.size(); ++i)
    VerticesGroups[nearest(mesh[i])].AddVertex(static_cast<int32_t>(i), mesh[i]);
  GiveTheMeshItsWeights();
}

// A vertex's rest position is its offset + its group's start centre, the
// term the moved position adds to its share of the displacement.
void SpringSheet::GiveTheMeshItsWeights() {
  Mesh& mesh = *MeshFilter->mesh();
  std::vector<Vec3> rest(mesh.vertices().size());
  std::vector<float> weight(rest.size(), 0);
  restCentres_.assign(VerticesGroups.size(), Vec3{});
  for (size_t g = 0; g < VerticesGroups.size(); ++g) {
    const VerticesGroup& group = VerticesGroups[g];
    for (const auto& [index, offset] : group.VerticesCenterOffset()) {
      if (static_cast<size_t>(index) >= rest.size())
        throw ScriptError("the spring mesh has lost vertex " + std::to_string(index) + " of its bands");
      rest[index] = offset + group.StartCenterPoint();
      weight[index] = group.ProcentDeformstion;
      restCentres_[g] += rest[index];
    }
    if (!group.VerticesCenterOffset().empty())
      restCentres_[g] = restCentres_[g] / static_cast<float>(group.VerticesCenterOffset().size());
  }
  mesh.setShiftWeights(std::move(rest), std::move(weight));
}

const std::vector<Vec3>& SpringSheet::Vertices() const {
  static const std::vector<Vec3> none;
  return MeshFilter && MeshFilter->mesh() ? MeshFilter->mesh()->vertices() : none;
}

void SpringSheet::CalculateProcentDeformation() {
  float largest = 0;
  const Vec3 target = TargetPositionInLocalSpace();
  for (VerticesGroup& group : VerticesGroups) {
    group.DistanceToTargetPoint = distance(group.StartCenterPoint(), target);
    if (largest < group.DistanceToTargetPoint) largest = group.DistanceToTargetPoint;
  }
  // Every centre on the target point leaves no distance to scale by: no group
  // deforms then.
  for (VerticesGroup& group : VerticesGroups)
    group.ProcentDeformstion = largest > 0 ? 1 - group.DistanceToTargetPoint / largest : 0;
}

void SpringSheet::UpdateMesh() {
  const std::shared_ptr<Mesh>& mesh = MeshFilter->mesh();
  if (!mesh) throw ScriptError("the mesh holder has no working mesh");
  // Something else gave the mesh other positions or triangles: the weights
  // are made again from the groups.
  if (!mesh->hasShiftWeights()) GiveTheMeshItsWeights();
  const Vec3 d = DiffTargetPosition();
  // Each group's centre moves with it: the mean of its positions is its
  // share of the displacement plus the mean of its rest positions.
  for (size_t g = 0; g < VerticesGroups.size(); ++g)
    VerticesGroups[g].CurrentCenterPoint = d * VerticesGroups[g].ProcentDeformstion + restCentres_[g];
  mesh->shiftAlong(d);
  mesh->recalculateNormals();
  mesh->recalculateTangents();
}

void SpringSheet::onDrawSelected(DebugDraw& draw) {
  draw.color = {1, 1, 0, 1};
  const Vec3 at = node().position();
  draw.drawWireSphere(at, 0.03f);
  if (TargetTransform) {
    draw.drawLine(at, TargetPosition());
    draw.drawWireSphere(TargetPosition(), 0.03f);
  }
  for (const VerticesGroup& group : VerticesGroups)
    draw.drawWireSphere(node().transformPoint(group.CurrentCenterPoint), 0.03f);
  if (!Vertices().empty()) {
    draw.color = {0, 1, 0, 1};
    for (Vec3 v : Vertices()) draw.drawWireSphere(node().transformPoint(v), 0.005f);
  }
  draw.color = {};
}

void SpringSheet::describe(TypeBuilder<SpringSheet>& t) {
  t.field("TargetTransform", &SpringSheet::TargetTransform);
  t.field("OffsetTargetPosition", &SpringSheet::OffsetTargetPosition);
  t.field("MaxZDistBetweenVertices", &SpringSheet::MaxZDistBetweenVertices);
  t.field("StartTargetPosition", &SpringSheet::StartTargetPosition);
  t.op("UpdateStartPosition", &SpringSheet::UpdateStartPosition);
}
CM_REGISTER_COMPONENT(SpringSheet)

}  // namespace cm
