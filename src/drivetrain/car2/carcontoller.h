// Car 2's wheel drive: motor torque, brake torque and steer angle for the
// physics wheels, a per-gear rpm limit enforced by braking, and the visible
// brake pads and shoes.
#pragma once

#include "feedback/audiosystem.h"
#include "platform/component.h"
#include "platform/node.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace cm {

class carcontoller : public Component {
 public:
  // Entries 0 and 1 steer and are never driven; 2 and up are driven. Entry 2
  // feeds the rpm limit, entry 3 the brake sound.
  Array<Ref<PhysicsWheel>> wheels;
  int gear = 0;
  int totalgearsplas1 = 6;  // forward gears + 1
  float topspeed = 0;       // wheel rpm allowed in the highest gear
  bool brakess = false;     // last brake value was above 1
  Ref<cm::audiosystem> audiosystem;
  Array<Ref<Node>> pads;
  Array<Ref<Node>> shoes;

  // Wheel rpm above which gear g brakes the car: topspeed / (totalgearsplas1 - g).
  float rpmLimit(int g) const;

  void accelerate(float torque);
  void brakes(float brakes);
  void turn(float val);

  void onFrame() override;

  static void describe(TypeBuilder<carcontoller>& t);

 private:
  void animateBrakeParts();
};

}  // namespace cm
