/*
 * Merges fixed offsets and marker nodes into one list of car-local points at creation, then cycles
 * an index through it. Points become world positions only when read, so they follow the car
 * without being updated.
 */
#include "showcase/ViewPoints.h"

#include "platform/debug_draw.h"
#include "platform/log.h"

namespace cm {

void ViewPoints::onCreate() {
  for (const Vec3& v : ViewVectors) AllPoints.push_back(v);
  // Markers move under the car so that their points ride along with it.
  for (Ref<Node>& marker : ViewTransforms) {
    // Reparenting comes first, so the local position stored next is relative to the car.
    marker->setParent(&node(), true);
    AllPoints.push_back(marker->localPosition());
  }
  // This only logs; reading the current point still needs at least one entry.
  if (AllPoints.isEmpty()) log().error("Points is empty");
  CurrentPointIndex = 0;
}

void ViewPoints::SettNextPoint() {
  CurrentPointIndex = CurrentPointIndex + 1;
  if (CurrentPointIndex >= AllPoints.length()) CurrentPointIndex = 0;
}

void ViewPoints::onDrawSelected(DebugDraw& draw) {
  draw.color = Color{0, 0, 1, 1};
  for (const Vec3& v : ViewVectors) draw.drawWireSphere(node().transformPoint(v), 0.25f);
  for (const Ref<Node>& marker : ViewTransforms) {
    if (marker) draw.drawWireSphere(node().transformPoint(marker->localPosition()), 0.25f);
  }
  // Back to white, so later drawing does not inherit the blue.
  draw.color = Color{1, 1, 1, 1};
}

void ViewPoints::describe(TypeBuilder<ViewPoints>& t) {
  t.field("ViewVectors", &ViewPoints::ViewVectors);
  t.field("ViewTransforms", &ViewPoints::ViewTransforms);
}
CM_REGISTER_COMPONENT(ViewPoints)

}  // namespace cm
