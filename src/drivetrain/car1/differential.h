// Car 1's differential: turns the visible rotors with the two rear wheels
// and works out `angularvelocity`, the speed the gearbox gives its output
// shaft. It follows the faster (signed) rear wheel, but while the car pulls
// away in first gear or reverse with the engine running and the clutch
// closed it is held inside a band, so that the crank driven back from the
// wheels does not stall at standstill.
#pragma once

#include "platform/component.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace cm {

class GEARMESHSCRIPT;
class ecu;
class clutch;

class differential : public Component {
 public:
  Array<Ref<Node>> rightrotors;  // turn with the right rear wheel
  Ref<PhysicsWheel> rightwheel;
  Array<Ref<Node>> leftrotors;  // at least as many as rightrotors
  Ref<PhysicsWheel> leftwheel;
  Ref<Node> finalinput;       // turns with the leading wheel
  float angularvelocity = 0;  // rad/s per world axis component, read by the gearbox
  Ref<GEARMESHSCRIPT> gears;
  Ref<ecu> Ecu;
  Ref<clutch> clutchs;

  void onFrame() override;

  // The output-shaft speed for leading-wheel rpm r, given what the bands test.
  struct Inputs {
    int gear = 0;
    float leadingBrakeTorque = 0;
    bool engineRunning = false;
    float speedMph = 0;
    bool clutchClosed = true;
  };
  static float outputSpeed(float leadingRpm, const Inputs& in);

  static void describe(TypeBuilder<differential>& t);
};

}  // namespace cm
