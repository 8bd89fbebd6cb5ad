/*
 * Turns a part a little further each late frame, by an angle made from the eased rpm, a multiplier
 * and the frame time. onCreate settles which node turns, about which local axis and which aiming
 * callback fits that axis, and onLateFrame relies on all three. With a target, a helper node above
 * the part does the turning.
 */
#include "rig/SetRotationByRPM.h"

#include <string>

#include "platform/errors.h"
#include "platform/log.h"
#include "platform/time.h"

namespace cm {

void SetRotationByRPM::onCreate() {
  if (!WheelCollider) {
    log().error("wheelCollider is null");
    setEnabled(false);
  }

  if (TargetTransform) {
    // The helper takes the part's world rotation before the part is hung under it, so the part
    // starts aligned with the helper. The rest rotation then replaces that local rotation, unless
    // the direction is None or Forward.
    Node& helper = createAxleTransformHelper(world(), node());
    helper.setRotation(node().rotation());
    node().setParent(&helper, true);
    RotateTransform = Ref<Node>(helper);
    applyRestRotation(node(), TargetDirection.direction);
  } else {
    RotateTransform = Ref<Node>(node());
  }

  switch (AxisRotate) {
    case Axis::X:
      _Axis = Vec3::left();
      SetRotate = [this] { aimKeeping(0); };
      break;
    case Axis::Y:
      _Axis = Vec3::up();
      SetRotate = [this] { aimKeeping(1); };
      break;
    case Axis::Z:
      _Axis = Vec3::forward();
      SetRotate = [this] { aimKeeping(2); };
      break;
    default:
      throw ScriptError("AxisRotate holds " + std::to_string(static_cast<int>(AxisRotate)) +
                        ", which names no axis");
  }
}

void SetRotationByRPM::aimKeeping(int component) {
  Node& spun = RotateTransform.get();
  // Read before lookAt, which overwrites the whole rotation and would lose the spin gathered so
  // far.
  const float kept = spun.localEulerAngles()[component];
  spun.lookAt(TargetTransform->position(), Vec3::up());
  switch (component) {
    case 0: TransformExtensions::SetLocalEulerX(spun, kept); break;
    case 1: TransformExtensions::SetLocalEulerY(spun, kept); break;
    default: TransformExtensions::SetLocalEulerZ(spun, kept); break;
  }
}

void SetRotationByRPM::onLateFrame() {
  if (TargetTransform) SetRotate();
  // The rpm is eased as if it were an angle: small changes are taken at once,
  // large jumps are followed 5 per frame along the shorter way round 360.
  LerpPrm = moveTowardsAngle(LerpPrm, WheelCollider->rpm(), 5);
  // With a smoothed rpm of 60, a multiplier of 6 and a 0.02 s frame, the step is 7.2 degrees.
  const float angle = LerpPrm * RotationMultiplier * time().deltaTime;
  Node& spun = RotateTransform.get();
  // Multiplying on the right turns about the node's own axis, on top of the rotation it already
  // has.
  spun.setLocalRotation(spun.localRotation() * Quat::angleAxis(angle, _Axis));
}

void SetRotationByRPM::describe(TypeBuilder<SetRotationByRPM>& t) {
  t.field("WheelCollider", &SetRotationByRPM::WheelCollider);
  t.field("RotationMultiplier", &SetRotationByRPM::RotationMultiplier);
  t.field("AxisRotate", &SetRotationByRPM::AxisRotate);
  t.field("TargetTransform", &SetRotationByRPM::TargetTransform);
  t.field("TargetDirection", &SetRotationByRPM::TargetDirection);
}
CM_REGISTER_COMPONENT(SetRotationByRPM)

}  // namespace cm
