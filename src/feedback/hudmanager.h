// The instrument cluster: rev-counter and speedometer needles and the oil
// warning light. The engine control unit feeds it one reading per step; the
// cluster turns each reading into a needle angle and eases the needle there.
#pragma once

#include "platform/component.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace cm {

class hudmanager : public Component {
 public:
  Ref<SceneObject> oilsign;
  Ref<SceneObject> rpmnidel;
  float rpmangle = 0;  // degrees, 0 to 250
  Ref<SceneObject> speednidel;
  float speedangle = 0;  // degrees, 0 to 250

  // Engine reading (its scale is the caller's); the needle stops at 125.
  void rpmdisp(float val);
  // Road speed in miles per hour; the needle stops at 250 / 1.7.
  void speeddisp(float val);
  void oillight(bool val);

  void onStart() override;

  static void describe(TypeBuilder<hudmanager>& t);
};

}  // namespace cm
