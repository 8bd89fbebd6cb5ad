// Moves the free end of a swinging suspension arm with its physics wheel: the
// end rises and falls with the wheel while its sideways coordinate follows a
// circle of the arm's length about the arm's pivot, as the end of a rigid arm
// hinged there would.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace cm {

class ArcMoveFromWheelCollider : public Component {
 public:
  Ref<PhysicsWheel> WheelCollider;
  Vec3 OffsetPosition;            // added to the wheel-local wheel position; x is the arc's side reference
  float ArmLength = 0;            // arc radius
  float MaxLengthOnDistance = 0;  // fraction of the suspension travel at which the arm is level
  bool Invertion = false;         // mirror the arm for the other side of the car
  Vec3 _CenterArcPoint;           // arc centre in the wheel's local space; (0, 0, 0) means "compute"
  Vec3 Position;                  // scratch: the part's computed local position
  Quat Rotation;                  // the wheel's world rotation, read with its position
  // Editor drawing cache and the values it was sampled from.
  std::vector<Vec3> GizmoPoints;
  float GizmoArmLength = 0;
  float GizmoSuspensionDistance = 0;
  float GizmoMaxLengthOnDistance = 0;

  // The scene's centre when it is not (0, 0, 0), else ArmLength to the side of
  // OffsetPosition: +x for a plain arm, -x for an inverted one.
  Vec3 CenterArcPoint() const;

  void onCreate() override;
  void onLateFrame() override;
  void onDrawSelected(DebugDraw& draw) override;

  static void describe(TypeBuilder<ArcMoveFromWheelCollider>& t);

 private:
  void rebuildGizmoPoints(float suspensionDistance);
};

}  // namespace cm
