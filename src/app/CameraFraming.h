// Frames a car's mechanism in one of its fixed cameras: every late frame the
// camera's lens is cut so that the parts with a part description fill the
// free part of the screen (the area the controls, instruments and banner
// leave), at `fill` of its width or height, whichever binds, and centred in
// it. The camera stays where the car template puts it; only its field of view
// and the shift of its lens follow the screen, so a phone held upright sees
// the same view as a desktop window, as large as its free area allows.
#pragma once

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/part_bounds.h"
#include "platform/reflect.h"

namespace cm {

class CameraFraming : public Component {
 public:
  // The car whose mechanism is framed; the camera's topmost ancestor when empty.
  Ref<SceneObject> car;
  // How much of the free area's binding side the mechanism takes.
  float fill = 0.92f;

  void onLateFrame() override;
  void onDisable() override;

  static void describe(TypeBuilder<CameraFraming>& t);

 private:
  PartBoxCache boxes_;
};

// The object whose mechanism a camera on `node` shows: `car` when set, else
// the topmost ancestor of the node.
const SceneObject& framedCar(const Node& node, const Ref<SceneObject>& car);

}  // namespace cm
