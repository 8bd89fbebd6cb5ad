// One post of the showcase stand: a kinematic plate under a wheel that rises
// and falls with the regime the stand's animator plays, so the suspension
// above it works. Regime 0 rests, 1 lifts every post together (heave), 2 the
// left and right sides against each other (roll), 3 the diagonals against
// each other (warp). A change of regime eases in over BlendTime, so the
// plates never jump under the wheels.
#pragma once

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/reflect.h"

namespace cm {

class StandPost : public Component {
 public:
  Ref<cm::Animator> Animator;
  float Side = 1;           // +1 for a post on the right of the stand, -1 on the left
  float End = 1;            // +1 for a post at the front, -1 at the rear
  float Amplitude = 0.06f;  // m of travel each way at full regime
  float Period = 1.6f;      // s of game time per cycle
  float BlendTime = 1;      // s of game time to ease from one regime to the next
  Vec3 RestPosition;        // local position at creation
  float Factor = 0;         // eased share of the travel this post makes, -1 to 1

  void onCreate() override;
  void onPhysicsStep() override;

  // Share of the travel a post at (side, end) makes in a regime.
  static float RegimeFactor(int regime, float side, float end);

  static void describe(TypeBuilder<StandPost>& t);
};

}  // namespace cm
