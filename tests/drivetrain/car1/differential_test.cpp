// The differential on car 1's template: rotors turn with their wheels about
// their own x axes, and the final drive with the leading (signed-faster)
// wheel.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody_impl.h"
#include "engine/physics/wheel_impl.h"
#include "support/car1_drive.h"

namespace cm {
namespace {

TEST(Differential, RotorsTurnWithTheirWheelsAndTheFinalDriveWithTheLeadingOne) {
  test::Car1Drive d;
  d.unit->setEnabled(false);
  // Lifted, so the wheels spin freely.
  d.unit->m_Rigidbody->isKinematic = true;
  d.unit->m_Rigidbody->teleport({0, 3, 0}, Quat::identity());
  d.run(0.2f);
  auto& left = static_cast<WheelImpl&>(*d.diff->leftwheel);
  auto& right = static_cast<WheelImpl&>(*d.diff->rightwheel);
  // Reversing: both turn backwards, so the leading wheel is the slower one.
  left.omega = -10 * 2 * kPi / 60;
  right.omega = -20 * 2 * kPi / 60;
  const Quat final0 = d.diff->finalinput->localRotation();
  const Quat left0 = d.diff->leftrotors[0]->localRotation();
  const Quat right0 = d.diff->rightrotors[0]->localRotation();
  d.h.frames(1, test::Car1Drive::kStep);

  auto turned = [&](Quat from, float rpm) {
    return from * Quat::angleAxis(-6 * rpm * test::Car1Drive::kStep, {1, 0, 0});
  };
  EXPECT_LT(angleBetween(d.diff->leftrotors[0]->localRotation(), turned(left0, left.rpm())), 1e-3f);
  EXPECT_LT(angleBetween(d.diff->rightrotors[0]->localRotation(), turned(right0, right.rpm())), 1e-3f);
  EXPECT_LT(angleBetween(d.diff->finalinput->localRotation(), turned(final0, left.rpm())), 1e-3f);
  EXPECT_NEAR(angleBetween(final0, d.diff->finalinput->localRotation()), 6 * 10 * test::Car1Drive::kStep,
              0.05f);
  EXPECT_NEAR(d.diff->angularvelocity, left.rpm() * 0.05f, 1e-4f);
}

// In first with the engine running, the clutch closed and no brake, the final
// drive pulls away at 0.3 × the leading wheel's rpm (held to 6..10) only while
// the car is slower than 4 mph; faster, it turns at 0.05 × that rpm.
TEST(Differential, ThePullAwayRuleReadsTheCarsSpeed) {
  for (float mph : {2.0f, 10.0f}) {
    SCOPED_TRACE(mph);
    test::Car1Drive d;
    d.unit->setEnabled(false);
    d.box->setEnabled(false);
    d.pedal->setEnabled(false);
    auto& body = static_cast<RigidbodyImpl&>(d.unit->m_Rigidbody.get());
    body.useGravity = false;
    body.teleport({0, 3, 0}, Quat::identity());
    d.run(0.2f);
    d.unit->start = true;
    d.box->gear = 1;
    d.pedal->ingage = true;
    for (int i = 0; i < 4; ++i) d.wheel(i).brakeTorque = 0;
    for (PhysicsWheel* w : {&d.diff->leftwheel.get(), &d.diff->rightwheel.get()})
      static_cast<WheelImpl&>(*w).omega = 100 * 2 * kPi / 60;
    body.setVelocity({0, 0, mph / 2.2369363f});
    body.setAngularVelocity({});
    d.h.frames(1, test::Car1Drive::kStep);
    EXPECT_NEAR(d.diff->angularvelocity, mph < 4 ? 10.0f : 5.0f, 0.05f);
  }
}

}  // namespace
}  // namespace cm
