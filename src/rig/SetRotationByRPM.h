// Spins a visible part about one of its own axes at a rate taken from a
// physics wheel's rpm, optionally keeping it aimed at a target node. The
// gearbox display and the crank of car 2 rewrite the wheel and the rate every
// frame.
#pragma once

#include <functional>

#include "platform/component.h"
#include "platform/drive_state.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "rig/rig_types.h"

namespace cm {

class SetRotationByRPM : public Component, public SpinSource {
 public:
  Ref<PhysicsWheel> WheelCollider;
  float RotationMultiplier = 1;  // degrees per second per unit of smoothed rpm
  Axis AxisRotate = Axis::X;
  Ref<Node> TargetTransform;  // optional aim target
  Direction TargetDirection;  // only `direction` is read: the rest rotation under the helper
  Vec3 _Axis;                 // unit vector of AxisRotate in RotateTransform's local space
  std::function<void()> SetRotate;
  Ref<Node> RotateTransform;  // the helper when aiming, else the part's own node
  float LerpPrm = 0;          // smoothed rpm

  void onCreate() override;
  void onLateFrame() override;
  // The turn rate of the part: smoothed rpm x multiplier degrees per second.
  float spinRpm() const override { return LerpPrm * RotationMultiplier / 6; }

  static void describe(TypeBuilder<SetRotationByRPM>& t);

 private:
  // Aims RotateTransform at the target while keeping its local Euler angle
  // `component` (0 = x, 1 = y, 2 = z), so the spin angle survives the aiming.
  void aimKeeping(int component);
};

}  // namespace cm
