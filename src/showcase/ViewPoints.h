// Points of interest around one showcase car, kept in the car's own
// coordinates so they move with it. The orbit camera follows the current one.
#pragma once

#include "platform/component.h"
#include "platform/node.h"
#include "platform/reflect.h"

namespace cm {

class ViewPoints : public Component {
 public:
  Array<Vec3> ViewVectors;          // offsets in the car's local coordinates
  Array<Ref<Node>> ViewTransforms;  // marker nodes; each becomes a point
  Array<Vec3> AllPoints;            // the vectors first, then one per marker
  int CurrentPointIndex = 0;

  // The current point in world coordinates (the car's position, rotation and scale applied).
  Vec3 GetCurrentPoint() const { return node().transformPoint(AllPoints[CurrentPointIndex]); }
  void SettNextPoint();

  void onCreate() override;
  void onDrawSelected(DebugDraw& draw) override;

  static void describe(TypeBuilder<ViewPoints>& t);
};

}  // namespace cm
