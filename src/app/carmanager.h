// A car's look in the driving level: cycles between the transparent body and
// wheels, no body at all, and the opaque body and wheels, so that the
// mechanism inside can be seen.
#pragma once

#include "platform/component.h"
#include "platform/reflect.h"

namespace cm {

class carmanager : public Component {
 public:
  // Shown when the car is created, hidden when the level starts loading the menu.
  Ref<SceneObject> disables;
  Ref<SceneObject> carop;
  Array<Ref<SceneObject>> whelsop;
  Ref<SceneObject> cartrans;
  Array<Ref<SceneObject>> wheelstrans;
  int state = 1;  // 1 transparent, 2 none, 3 opaque

  void changestate();

  static void describe(TypeBuilder<carmanager>& t);
};

}  // namespace cm
