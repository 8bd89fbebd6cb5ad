// Places four visible wheel models where the physics wheels are, every
// frame, and holds the two front wheels at a fixed steer angle.
#pragma once

#include "platform/component.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace cm {

class suspension : public Component {
 public:
  Array<Ref<PhysicsWheel>> frwheel;   // elements 0 and 1 are steered
  Array<Ref<SceneObject>> wheelmesh;  // in the order of `frwheel`
  float steerangle = 0;               // degrees

  void onStart() override {}
  void onFrame() override;

  static void describe(TypeBuilder<suspension>& t);
};

}  // namespace cm
