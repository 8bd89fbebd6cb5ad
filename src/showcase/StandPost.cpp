#include "showcase/StandPost.h"

#include <cmath>
#include <numbers>

#include "platform/node.h"
#include "platform/time.h"

namespace cm {

float StandPost::RegimeFactor(int regime, float side, float end) {
  switch (regime) {
    case 1: return 1;           // heave
    case 2: return side;        // roll
    case 3: return side * end;  // warp
    default: return 0;          // rest, and any regime this stand does not know
  }
}

void StandPost::onCreate() {
  RestPosition = node().localPosition();
}

// Moved in the physics step so the kinematic plate's velocity matches its
// motion step by step, on game time: slow motion slows the stand too.
void StandPost::onPhysicsStep() {
  const float dt = time().stepTime();
  const float target = RegimeFactor(Animator->getInteger("CurrentRegimeIndex"), Side, End);
  Factor = BlendTime > 0 ? moveTowards(Factor, target, dt / BlendTime) : target;
  const float phase = Period > 0 ? 2 * std::numbers::pi_v<float> * time().time / Period : 0;
  node().setLocalPosition(RestPosition + Vec3::up() * (Amplitude * Factor * std::sin(phase)));
}

void StandPost::describe(TypeBuilder<StandPost>& t) {
  t.field("Animator", &StandPost::Animator);
  t.field("Side", &StandPost::Side);
  t.field("End", &StandPost::End);
  t.field("Amplitude", &StandPost::Amplitude);
  t.field("Period", &StandPost::Period);
  t.field("BlendTime", &StandPost::BlendTime);
}
CM_REGISTER_COMPONENT(StandPost)

}  // namespace cm
