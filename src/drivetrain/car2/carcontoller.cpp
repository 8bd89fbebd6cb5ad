/*
 * Writes torque, braking and steering to the physics wheels as its operations are called, while
 * onFrame adds the rpm limiter and the motion of the brake parts. `brakess` joins the two:
 * brakes() sets or clears it, and onFrame zeroes the brake torque only while it is false.
 */
#include "drivetrain/car2/carcontoller.h"

#include <cmath>

#include "platform/time.h"

namespace cm {

// With topspeed 1200 and the default 6, gear 5 allows 1200 rpm and gear 1 allows 240. g must stay
// below totalgearsplas1, or the divisor reaches zero.
float carcontoller::rpmLimit(int g) const {
  return topspeed / static_cast<float>(totalgearsplas1 - g);
}

void carcontoller::accelerate(float torque) {
  for (int i = 0; i < wheels.length(); ++i) {
    PhysicsWheel& w = wheels[i].get();
    // The test for neutral guards the division by gear below; gear -1 flips the sign of the torque
    // and so drives backwards.
    if (gear != 0 && i >= 2 && std::fabs(w.rpm()) < rpmLimit(gear))
      w.motorTorque = torque / static_cast<float>(gear);
    else
      w.motorTorque = 0;
  }
}

void carcontoller::brakes(float brakes) {
  for (int i = 0; i < wheels.length(); ++i) {
    PhysicsWheel& w = wheels[i].get();
    w.brakeTorque = brakes;
    // A wheel that has all but stopped only needs holding.
    if (brakes > 1 && std::fabs(w.rpm()) < 2) w.brakeTorque = brakes / 10;
  }
  if (brakes > 1) {
    brakess = true;
    audiosystem->brakessound(wheels[3]->rpm() > 10);
  } else {
    brakess = false;
    audiosystem->brakessound(false);
  }
}

void carcontoller::turn(float val) {
  wheels[0]->steerAngle = val;
  wheels[1]->steerAngle = val;
}

void carcontoller::onFrame() {
  const float r = wheels[2]->rpm();
  // Wheel 2 alone triggers the limiter, which then brakes every wheel. Once it is back under the
  // limit the other branch releases them, unless the brake is held.
  if (gear >= 1 && r > rpmLimit(gear)) {
    for (auto& w : wheels) w->brakeTorque = 5000;
  } else if (!brakess) {
    for (auto& w : wheels) w->brakeTorque = 0;
  }
  animateBrakeParts();
}

void carcontoller::animateBrakeParts() {
  const float t = 5 * time().deltaTime;
  const Vec3 padTarget(brakess ? 1.5e-6f : -1.5e-6f, 0, 0);
  const float shoeAngle = brakess ? 7.5f : 0.0f;
  for (auto& pad : pads) pad->setLocalPosition(lerp(pad->localPosition(), padTarget, t));
  for (auto& shoe : shoes) {
    const Vec3 e = shoe->localEulerAngles();
    // y and z are their own targets, so only x moves.
    shoe->setLocalEulerAngles(lerp(e, Vec3(shoeAngle, e.y, e.z), t));
  }
}

void carcontoller::describe(TypeBuilder<carcontoller>& t) {
  t.field("wheels", &carcontoller::wheels);
  t.field("gear", &carcontoller::gear);
  t.field("totalgearsplas1", &carcontoller::totalgearsplas1);
  t.field("topspeed", &carcontoller::topspeed);
  t.field("audiosystem", &carcontoller::audiosystem);
  t.field("pads", &carcontoller::pads);
  t.field("shoes", &carcontoller::shoes);
  t.op("accelerate", &carcontoller::accelerate);
  t.op("brakes", &carcontoller::brakes);
  t.op("turn", &carcontoller::turn);
}
CM_REGISTER_COMPONENT(carcontoller)

}  // namespace cm
