/*
 * Places a part each late frame from its wheel's pose: the wheel's position is brought into the
 * wheel node's local space, taken relative to the arc centre, given a sideways coordinate from a
 * circle, and written as the part's local position. The centre is settled at creation. The editor
 * drawing samples its own arc and feeds nothing back into the motion.
 */
#include "rig/ArcMoveFromWheelCollider.h"

#include <cmath>

#include "platform/debug_draw.h"
#include "platform/node.h"

namespace cm {

// Once onCreate has stored a nonzero centre, later changes to OffsetPosition, ArmLength or
// Invertion no longer move it.
Vec3 ArcMoveFromWheelCollider::CenterArcPoint() const {
  if (_CenterArcPoint != Vec3::zero()) return _CenterArcPoint;
  const float f = Invertion ? ArmLength : -ArmLength;
  return OffsetPosition + Vec3::left() * f;
}

void ArcMoveFromWheelCollider::onCreate() {
  _CenterArcPoint = CenterArcPoint();
}

void ArcMoveFromWheelCollider::onLateFrame() {
  PhysicsWheel& wheel = WheelCollider.get();
  wheel.getWorldPose(Position, Rotation);
  Position = OffsetPosition + wheel.node().inverseTransformPoint(Position);
  // The centre's y shifts the height the arc is measured from; its x counts only outside the band,
  // since the circle overwrites x inside it.
  Position = Position - CenterArcPoint();
  // Height of the wheel above the level-arm height.
  const float h = Position.y - MaxLengthOnDistance * wheel.suspensionDistance;
  // Inside the band the circle covers, the side coordinate comes from the
  // circle; outside it the straight offset stays.
  if (-ArmLength < h && h < ArmLength)
    Position.x = OffsetPosition.x + std::sqrt(ArmLength * ArmLength - h * h);
  // The root is never negative, so the mirrored side comes from flipping the finished x, offset
  // included. With ArmLength 0.5, h 0.3 and OffsetPosition.x 0, x is 0.4, or -0.4 when inverted.
  if (Invertion) Position.x = -Position.x;
  node().setLocalPosition(Position);
}

// One point per centimetre of travel, centred on 0, on the circle about the
// pivot ArmLength to the side; the pivot sits at the level-arm height.
void ArcMoveFromWheelCollider::rebuildGizmoPoints(float suspensionDistance) {
  GizmoPoints.clear();
  GizmoArmLength = ArmLength;
  GizmoSuspensionDistance = suspensionDistance;
  GizmoMaxLengthOnDistance = MaxLengthOnDistance;
  const int count = static_cast<int>(suspensionDistance * 100);
  const float side = Invertion ? -1.0f : 1.0f;
  const float level = MaxLengthOnDistance * suspensionDistance;
  for (int i = 0; i < count; ++i) {
    // A travel of 0.25 gives 25 points from -0.125 to 0.125, both ends included; a lone point sits
    // at 0, which avoids dividing by zero.
    const float y = count > 1 ? -0.5f * suspensionDistance + suspensionDistance * i / (count - 1) : 0.0f;
    const float h = y - level;
    const float reach = std::fabs(h) < ArmLength ? std::sqrt(ArmLength * ArmLength - h * h) : 0.0f;
    GizmoPoints.push_back({-side * ArmLength + side * reach, y, 0});
  }
}

void ArcMoveFromWheelCollider::onDrawSelected(DebugDraw& draw) {
  if (!WheelCollider) return;
  const PhysicsWheel& wheel = WheelCollider.get();
  const float travel = wheel.suspensionDistance;
  // The samples are in the wheel's local space, so a moving wheel needs no rebuild.
  if (GizmoPoints.empty() || !approximately(GizmoArmLength, ArmLength) ||
      !approximately(GizmoSuspensionDistance, travel) ||
      !approximately(GizmoMaxLengthOnDistance, MaxLengthOnDistance))
    rebuildGizmoPoints(travel);
  // A travel under a centimetre yields no points, and front() and back() below need at least one.
  if (GizmoPoints.empty()) return;
  const Node& frame = wheel.node();
  const float side = Invertion ? -1.0f : 1.0f;
  const Vec3 pivot = frame.transformPoint({-side * ArmLength, MaxLengthOnDistance * travel, 0});
  draw.color = {0, 1, 0, 1};
  for (size_t i = 1; i < GizmoPoints.size(); ++i)
    draw.drawLine(frame.transformPoint(GizmoPoints[i - 1]), frame.transformPoint(GizmoPoints[i]));
  draw.drawLine(pivot, frame.transformPoint(GizmoPoints.front()));
  draw.drawLine(pivot, frame.transformPoint(GizmoPoints.back()));
  draw.color = {1, 1, 0, 1};
  draw.drawWireSphere(pivot, 0.02f);
  draw.color = {};
}

void ArcMoveFromWheelCollider::describe(TypeBuilder<ArcMoveFromWheelCollider>& t) {
  t.field("WheelCollider", &ArcMoveFromWheelCollider::WheelCollider);
  t.field("OffsetPosition", &ArcMoveFromWheelCollider::OffsetPosition);
  t.field("ArmLength", &ArcMoveFromWheelCollider::ArmLength);
  t.field("MaxLengthOnDistance", &ArcMoveFromWheelCollider::MaxLengthOnDistance);
  t.field("Invertion", &ArcMoveFromWheelCollider::Invertion);
  t.field("_CenterArcPoint", &ArcMoveFromWheelCollider::_CenterArcPoint);
}
CM_REGISTER_COMPONENT(ArcMoveFromWheelCollider)

}  // namespace cm
