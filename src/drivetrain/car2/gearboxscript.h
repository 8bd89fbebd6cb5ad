// Car 2's visible manual gearbox. Its shafts and gears are spinners driven
// from the output wheel's rpm at rates that depend on the selected gear, so
// the visible ratios change with the gear; three dog sets glide to the
// selected gear's position. The engine control unit writes `gear` and
// `outcollider` every frame and calls contowheels() while a gear is in.
#pragma once

#include "platform/component.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "rig/SetRotationByRPM.h"

namespace cm {

class gearboxscript : public Component {
 public:
  Ref<SetRotationByRPM> upshaft;
  Ref<SetRotationByRPM> downshaft;
  Array<Ref<SetRotationByRPM>> downgears;  // entry i spins with forward gear i + 1
  Ref<SceneObject> shaftup;                // the upper shaft's object, posed by the engine unit
  Array<Ref<SceneObject>> gearsdown;       // the lay gears' objects, same order as downgears
  int gear = 1;
  Ref<PhysicsWheel> outcollider;
  Ref<SetRotationByRPM> idel;
  Ref<SetRotationByRPM> reverse;
  Ref<SetRotationByRPM> diff;
  Ref<SceneObject> dogset1, dogset2, dogset3;
  float dog1homepos = 0, dog2homepos = 0, dog3homepos = 0;  // local z at start: neutral

  void contowheels();

  void onStart() override;
  void onFrame() override;

  static void describe(TypeBuilder<gearboxscript>& t);

 private:
  void slideDogSets();
};

}  // namespace cm
