// The card of a picked part: its live speed is the part's own turn rate,
// whether a body, a display spinner or a rotor turned frame by frame moves
// it; its torque and engagement follow the drive.
#include <gtest/gtest.h>

#include "engine/inspector/inspector.h"
#include "support/car1_drive.h"
#include "support/car2_template.h"

namespace cm {
namespace {

// The part's turn relative to its car over one frame, in rpm.
float turnRateOverOneFrame(test::Headless& h, SceneObject& car, SceneObject& part, float dt) {
  const Quat before = car.node().rotation().inverse() * part.node().rotation();
  h.frames(1, dt);
  const Quat after = car.node().rotation().inverse() * part.node().rotation();
  return angleBetween(before, after) / 360 / dt * 60;
}

TEST(PartCard, Car1CrankAndCrownWheelShowTheirOwnSpeed) {
  test::Car1Drive car;
  car.startEngine();
  car.run(1);
  Inspector inspector(car.h.engine);
  inspector.pick(car.h.engine.find("crank"));
  const float crank = turnRateOverOneFrame(car.h, *car.car, car.h.engine.find("crank").get(), car.kStep);
  inspector.update();
  ASSERT_NE(inspector.card(), nullptr);
  EXPECT_GT(crank, 300) << "idling";
  EXPECT_NEAR(inspector.card()->rpm, crank, 0.5f);
  EXPECT_EQ(inspector.card()->title, "Crankshaft");
  EXPECT_TRUE(inspector.card()->powered);
  EXPECT_NEAR(inspector.card()->torque, 4 * car.unit->acceleratevalue / 15, 1e-3f) << "neutral: on the crank";
  EXPECT_EQ(inspector.card()->lines.front().rfind("Speed: ", 0), 0u);

  // Pull away in first: the crown wheel turns with the leading rear wheel.
  car.shift("gearupbutton");
  car.throttle(300);
  car.run(3);
  inspector.pick(car.h.engine.find("finalinput"));
  car.run(car.kStep);
  inspector.update();
  const float wheel = std::max(car.wheel(2).rpm(), car.wheel(3).rpm());
  EXPECT_GT(wheel, 50);
  EXPECT_NEAR(inspector.card()->rpm, wheel, 0.02f * wheel);
  EXPECT_NEAR(inspector.card()->torque, car.wheel(2).motorTorque + car.wheel(3).motorTorque, 1e-3f);
  EXPECT_EQ(inspector.field("powered"), "true");

  inspector.pick(car.h.engine.find("upgear4"));
  EXPECT_EQ(inspector.field("gear"), "1");
  EXPECT_EQ(inspector.field("engaged"), "true");
  EXPECT_EQ(inspector.card()->lines,
            (std::vector<std::string>{
                "Speed: " + std::to_string(static_cast<int>(std::lround(inspector.card()->rpm))) + " rpm",
                "Gear: 1", "Engaged: yes"}));
}

// A car spinning on the spot (up in the air, nothing falling) turns its
// still crank with it: the card shows the crank's turn in the car, near 0,
// not the car's yaw (set at 3 rad/s, about 25 rpm by the time it is read).
TEST(PartCard, ARigidPartsSpeedLeavesOutTheCarsYaw) {
  test::Car1Drive car({0, 20, 0});
  for (const auto& o : car.h.engine.scene().objects())
    if (Rigidbody* rb = o->findComponent<Rigidbody>()) rb->useGravity = false;
  Rigidbody& body = *car.car->findComponent<Rigidbody>();
  body.setAngularVelocity({0, 3, 0});
  car.run(0.3f);
  SceneObject& crank = car.h.engine.find("crank").get();
  Inspector inspector(car.h.engine);
  inspector.pick(crank);
  const float inCar = turnRateOverOneFrame(car.h, *car.car, crank, car.kStep);
  inspector.update();
  ASSERT_GT(body.angularVelocity().y, 2.5f) << "still spinning";
  ASSERT_LT(inCar, 3);
  EXPECT_NEAR(inspector.card()->rpm, inCar, 1);
}

TEST(PartCard, Car2LayGearShowsItsSpinnerRate) {
  test::Headless h;
  test::Car2 car(h);
  ASSERT_TRUE(car.startEngine());
  car.press("clutchpedal");
  h.frames(10);
  car.click("gearupbutton");
  car.release("clutchpedal");
  car.accelerator(10);
  h.seconds(3);
  Inspector inspector(h.engine);
  SceneObject& gear = car.part("laygear3");
  inspector.pick(gear);
  const float rate = turnRateOverOneFrame(h, *car.root, gear, 1.0f / 60);
  inspector.update();
  EXPECT_GT(rate, 20);
  EXPECT_NEAR(inspector.card()->rpm, rate, 0.01f * rate);
  EXPECT_EQ(inspector.field("gear"), "3");
  EXPECT_EQ(inspector.field("engaged"), "false") << "first gear is in";
  EXPECT_EQ(inspector.field("powered"), "false");
  EXPECT_EQ(inspector.field("torque"), "0");

  inspector.pick(car.part("dogset3"));
  EXPECT_EQ(inspector.field("gear"), "5 and reverse");
  EXPECT_EQ(inspector.card()->lines.front(), "Gears: 5 and reverse");
}

}  // namespace
}  // namespace cm
