/*
 * Carries an axle on its two wheels by measuring both wheel centres against a pivot node made at
 * creation. Each late frame the centres go into the pivot's local space, and their mean height and
 * height difference set the axle's position and tilt. The track width is taken once, at creation,
 * and the wheel models are spun last.
 */
#include "rig/Axle.h"

#include <cmath>

#include "platform/log.h"
#include "platform/time.h"
#include "rig/rig_types.h"

namespace cm {
namespace {

Vec3 wheelCentre(const PhysicsWheel& wheel) {
  Vec3 position;
  Quat rotation;
  wheel.getWorldPose(position, rotation);
  return position;
}

// The turn is multiplied on the right, so it is about the model's own right axis and adds to
// earlier frames: 60 rpm over 0.02 s adds 7.2 degrees.
void spin(Node& model, const PhysicsWheel& wheel, float frameTime) {
  // rpm × 6 is degrees per second.
  model.setLocalRotation(model.localRotation() * Quat::angleAxis(wheel.rpm() * 6 * frameTime, Vec3::right()));
}

}  // namespace

void Axle::onCreate() {
  TransformHelper = Ref<Node>(createAxleTransformHelper(world(), node()));
  LeftWheelPosition = wheelCentre(LeftWheelCollider.get());
  RightWheelPosition = wheelCentre(RightWheelCollider.get());
  Distance = distance(LeftWheelPosition, RightWheelPosition);
  // The negated test also catches NaN. Only the tilt is lost: the axle still follows the wheels'
  // height and the models still spin.
  if (!(Distance > 0) || !std::isfinite(Distance))
    log().error("Axle on '" + object().name() + "': the two wheels coincide, the axle will not tilt");
}

void Axle::onLateFrame() {
  const Node& pivot = TransformHelper.get();
  LeftWheelPosition = pivot.inverseTransformPoint(wheelCentre(LeftWheelCollider.get()));
  RightWheelPosition = pivot.inverseTransformPoint(wheelCentre(RightWheelCollider.get()));

  Vec3 place = pivot.localPosition();
  // Starting from the pivot's position, not the axle's own, keeps the offset from piling up frame
  // after frame.
  place.y += (LeftWheelPosition.y + RightWheelPosition.y) * 0.5f;
  node().setLocalPosition(place);

  // Linear in the height difference (not an arc tangent): the left wheel
  // higher tilts the axle negatively about forward. Wheels that coincided at
  // creation give no track width to divide by, so no tilt.
  const float m = LeftWheelPosition.y > RightWheelPosition.y ? -AngleMiltiplier : AngleMiltiplier;
  const bool haveTrack = Distance > 0 && std::isfinite(Distance);
  // With AngleMiltiplier 45, a track of 1.5 and the left wheel 0.1 higher, the tilt is -3 degrees.
  const float a = haveTrack ? m * std::fabs(LeftWheelPosition.y - RightWheelPosition.y) / Distance : 0.0f;
  node().setLocalRotation(Quat::angleAxis(a, Vec3::forward()));

  spin(LeftWheelView.get(), LeftWheelCollider.get(), time().deltaTime);
  spin(RightWheelView.get(), RightWheelCollider.get(), time().deltaTime);
}

void Axle::describe(TypeBuilder<Axle>& t) {
  t.field("LeftWheelCollider", &Axle::LeftWheelCollider);
  t.field("RightWheelCollider", &Axle::RightWheelCollider);
  t.field("LeftWheelView", &Axle::LeftWheelView);
  t.field("RightWheelView", &Axle::RightWheelView);
  t.field("AngleMiltiplier", &Axle::AngleMiltiplier);
}
CM_REGISTER_COMPONENT(Axle)

}  // namespace cm
