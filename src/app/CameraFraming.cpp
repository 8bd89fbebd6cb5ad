/*
 * Every late frame the car's part boxes are measured as tangents from the camera's own pose, and
 * the lens fitted to them goes to the Camera on the same object through framedLens.
 */
#include "app/CameraFraming.h"

#include "platform/framing.h"
#include "platform/part_bounds.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace cm {

// Climbs the parent links to the root; a node without a parent yields its own object.
const SceneObject& framedCar(const Node& node, const Ref<SceneObject>& car) {
  if (car) return *car;
  const Node* top = &node;
  while (top->parent()) top = top->parent();
  return top->object();
}

void CameraFraming::onLateFrame() {
  Camera* camera = object().findComponent<Camera>();
  if (!camera) return;
  const TangentBox seen = tangentBox(cornersOf(boxes_.boxes(framedCar(node(), car))), node().position(),
                                     node().rotation(), camera->nearClip);
  const Screen& screen = world().screen();
  // With no boxes in view the lens is reset, not left at the last fit.
  if (seen.empty())
    camera->framedLens.reset();
  else
    camera->framedLens = fitLens(seen, screen.freeView, screen.aspect(), fill);
}

void CameraFraming::onDisable() {
  if (Camera* camera = object().findComponent<Camera>()) camera->framedLens.reset();
}

void CameraFraming::describe(TypeBuilder<CameraFraming>& t) {
  t.field("car", &CameraFraming::car);
  t.field("fill", &CameraFraming::fill);
}
CM_REGISTER_COMPONENT(CameraFraming)

}  // namespace cm
