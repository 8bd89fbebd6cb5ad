// Deforms the spring mesh its object shows so that the mesh follows a moving
// target point in proportion to nearness. At start the vertices are cut into
// bands along the mesh's local z; each band gets a fraction that falls
// linearly with its distance from the target point (the farthest band 0), and
// each vertex keeps its offset from its group's centre. Every late frame each
// group moves rigidly by its fraction of the target point's displacement from
// its rest position, and the mesh's normals and tangents are recomputed.
//
// All groups move along the one displacement, each by its own fraction, so
// the sheet hands the mesh a rest position and a weight (its group's
// fraction) per vertex once, and each frame only the displacement: the mesh
// writes the positions in one pass over its own storage and remakes normals
// and tangents only where two groups meet (see MeshShift).
//
// Positions are in the sheet's own local coordinates, which are also the
// mesh's, unless called world positions.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/mesh.h"
#include "platform/node.h"
#include "platform/reflect.h"

namespace cm {

// One band of vertices and the vertices that belong to it.
class VerticesGroup {
 public:
  // From a band's vertex positions: its centre is their mean.
  explicit VerticesGroup(const std::vector<Vec3>& groupVertices);

  // Vertex index → start position − StartCenterPoint; each index added once,
  // in the order added.
  const std::vector<std::pair<int32_t, Vec3>>& VerticesCenterOffset() const { return offsets_; }
  Vec3 StartCenterPoint() const { return startCenter_; }
  Vec3 CurrentCenterPoint;          // mean of the positions last written (drawing only)
  float DistanceToTargetPoint = 0;  // from StartCenterPoint to the target point at start
  float ProcentDeformstion = 0;     // share of the target's displacement, 0 to 1

  void AddVertex(int32_t index, Vec3 vertex);

 private:
  std::vector<std::pair<int32_t, Vec3>> offsets_;
  Vec3 startCenter_;
};

class SpringSheet : public Component {
 public:
  Ref<Node> TargetTransform;
  Vec3 OffsetTargetPosition;                  // target point in TargetTransform's local coordinates
  float MaxZDistBetweenVertices = 0.1f;       // band height along local z; meant for 0.01 to 1
  Vec3 StartTargetPosition;                   // rest position of the target point; stored with the scene
  Ref<MeshHolder> MeshFilter;                 // the holder on this object, found at start
  std::vector<VerticesGroup> VerticesGroups;  // in the order built: rising z

  // Every vertex position as last written, by vertex index: the working
  // mesh's own (empty before start).
  const std::vector<Vec3>& Vertices() const;

  // The offset carried into world space by the target's position, rotation and scale.
  Vec3 TargetPosition() const { return TargetTransform->transformPoint(OffsetTargetPosition); }
  Vec3 TargetPositionInLocalSpace() const { return node().inverseTransformPoint(TargetPosition()); }
  Vec3 DiffTargetPosition() const { return TargetPositionInLocalSpace() - StartTargetPosition; }

  // Rest position = (target's world position + the offset as a world vector)
  // in local coordinates. It matches TargetPosition only for an unturned,
  // unscaled target node (or a zero offset).
  void UpdateStartPosition();

  void onStart() override;
  void onLateFrame() override;
  void onDrawSelected(DebugDraw& draw) override;

  static void describe(TypeBuilder<SpringSheet>& t);

 private:
  void InitGroupingVertices();
  void CalculateProcentDeformation();
  void UpdateMesh();
  void GiveTheMeshItsWeights();

  std::vector<Vec3> restCentres_;  // per group: the mean of its members' rest positions
};

}  // namespace cm
