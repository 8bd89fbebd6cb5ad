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

}  // namespace

void SpringSheet::InitGroupingVertices() {
  VerticesGroups.clear();
  Vertices = MeshFilter->mesh()->vertices();

  std::vector<Vec3> remaining = Vertices;
  sortByZ(remaining);
  std::vector<Vec3> band, rest;
  while (!remaining.empty()) {
    const float limit = remaining.front().z + MaxZDistBetweenVertices;
    band.clear();
    rest.clear();
    // Every entry within the band height of the first; positions equal to a
    // band entry share its z and so fall in the band too, which is the same as
    // removing the band's positions from the list by value.
    for (Vec3 v : remaining) (limit > v.z || approximately(limit, v.z) ? band : rest).push_back(v);
    if (band.empty()) {
      // A negative band height or a z that is no finite number leaves even the
      // first entry out; it then makes a band of its own, so the loop ends.
      const Vec3 first = remaining.front();
      band.push_back(first);
      rest.clear();
      for (size_t i = 1; i < remaining.size(); ++i)
        if (!(remaining[i] == first)) rest.push_back(remaining[i]);
    }
    remaining.swap(rest);
    VerticesGroups.emplace_back(band);
  }

  CalculateProcentDeformation();

  // Each vertex joins the group whose start centre is nearest; ties stay with
  // the earlier, lower band.
  const std::vector<Vec3>& mesh = MeshFilter->mesh()->vertices();
  if (VerticesGroups.empty()) return;
  for (size_t i = 0; i < mesh.size(); ++i) {
    const Vec3 v = mesh[i];
    size_t best = 0;
    float bestDistance = (v - VerticesGroups[0].StartCenterPoint()).sqrLength();
    for (size_t g = 1; g < VerticesGroups.size(); ++g) {
      const float d = (v - VerticesGroups[g].StartCenterPoint()).sqrLength();
      if (d < bestDistance) {
        best = g;
        bestDistance = d;
      }
    }
    VerticesGroups[best].AddVertex(static_cast<int32_t>(i), v);
  }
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
  const Vec3 d = DiffTargetPosition();
  for (VerticesGroup& group : VerticesGroups) {
    const Vec3 move = d * group.ProcentDeformstion;
    const Vec3 start = group.StartCenterPoint();
    Vec3 centre;
    for (const auto& [index, offset] : group.VerticesCenterOffset()) {
      const Vec3 p = move + (offset + start);
      Vertices[index] = p;
      centre += p;
    }
    if (!group.VerticesCenterOffset().empty())
      centre = centre / static_cast<float>(group.VerticesCenterOffset().size());
    group.CurrentCenterPoint = centre;
  }
  mesh->setVertices(Vertices);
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
  if (!Vertices.empty()) {
    draw.color = {0, 1, 0, 1};
    for (Vec3 v : Vertices) draw.drawWireSphere(node().transformPoint(v), 0.005f);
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
