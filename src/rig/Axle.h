// A rigid axle joining a left and a right physics wheel: it rides at the mean
// height of the two wheels, tilts about its forward axis with their height
// difference, and spins the two wheel models at their wheels' rpm. A pivot
// node ("AxleTransformHelper") beside the axle keeps its rest place.
#pragma once

#include "platform/component.h"
#include "platform/node.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace cm {

class Axle : public Component {
 public:
  Ref<PhysicsWheel> LeftWheelCollider;
  Ref<PhysicsWheel> RightWheelCollider;
  Ref<Node> LeftWheelView;
  Ref<Node> RightWheelView;
  float AngleMiltiplier = 45;  // degrees of tilt per unit of height difference over track width
  // Wheel centres: world space at creation, the pivot's local space after each frame.
  Vec3 LeftWheelPosition;
  Vec3 RightWheelPosition;
  Ref<Node> TransformHelper;  // the pivot created at creation
  float Distance = 0;         // track width at creation, world units

  void onCreate() override;
  void onLateFrame() override;

  static void describe(TypeBuilder<Axle>& t);
};

}  // namespace cm
