// Car 2 from its template, driven headless through its on-screen controls.
#include <gtest/gtest.h>

#include <cmath>

#include "drivetrain/car2/carcontoller.h"
#include "support/car2_template.h"

namespace cm {
namespace {

// The length drops the sign, so the tests compare how fast the crank turns, in rad/s, whichever
// way round it goes.
float crankSpeed(const test::Car2& car) {
  return car.unit->cranckshaft->angularVelocity().length();
}
bool playing(const Ref<AudioSource>& s) {
  return s->isPlaying();
}

// Neutral to first with the clutch, as a driver pulls away.
void engageFirst(const test::Car2& car) {
  // Expects the box in neutral, as the start key leaves it, because the click goes up one gear
  // from wherever the box is. The clutch is down during the click, since a shift with it engaged
  // on a running engine grinds, and it is engaged again on return.
  car.press("clutchpedal");
  car.click("gearupbutton");
  car.h.seconds(0.3f);
  car.release("clutchpedal");
}

// Follows the engine from the key to a steady idle. The two frames and 3.7 s come to about 3.73 s
// after the key, short of the four seconds at which the starter forces the engine to run, so the
// crank must have caught from the ordinary starter impulses.
TEST(Car2Drive, StartsWithinFourSecondsAndIdles) {
  test::Headless h;
  test::Car2 car(h);
  h.seconds(1);
  EXPECT_TRUE(car.unit->hud->oilsign->activeSelf());
  car.press("startkey");
  car.release("startkey");  // the key only acts on press
  h.frames(2);
  EXPECT_TRUE(car.unit->self);
  EXPECT_TRUE(playing(car.unit->audiosystem->self));
  // The start key selects neutral and shows it as a digit; a shift down into neutral shows "N"
  // instead.
  EXPECT_EQ(car.unit->geardisp->text, "0");
  h.seconds(3.7f);
  EXPECT_TRUE(car.unit->start);
  EXPECT_FALSE(car.unit->self);
  EXPECT_FALSE(playing(car.unit->audiosystem->self));
  EXPECT_FALSE(car.unit->hud->oilsign->activeSelf());
  // It caught cleanly: no stall on the way, and the idle setting keeps it running.
  EXPECT_FALSE(playing(car.unit->audiosystem->selfslip));
  h.seconds(10);
  EXPECT_TRUE(car.unit->start);
  // In neutral a crank under 1 rad/s counts as a stall, so the idle has to hold above that.
  EXPECT_GT(crankSpeed(car), 1);
  EXPECT_LT(car.mph(), 0.2f);
  EXPECT_EQ(h.errors(), 0) << h.allLog();
}

TEST(Car2Drive, RevsInNeutralWithoutMoving) {
  test::Headless h;
  test::Car2 car(h);
  ASSERT_TRUE(car.startEngine());
  h.seconds(1);
  // Both idle readings must be taken before the throttle opens, as they are the baseline for the
  // rise and for the return at the end.
  const float idleCrank = crankSpeed(car);
  const float idleNeedle = car.unit->hud->rpmangle;
  car.accelerator(20);
  h.seconds(3);
  EXPECT_GT(crankSpeed(car), idleCrank + 5);
  EXPECT_NEAR(car.unit->hud->rpmangle, 200, 5);  // 2 x |20 x 5|
  EXPECT_NEAR(car.unit->audiosystem->enginedamper, 3.5f, 0.05f);
  EXPECT_TRUE(playing(car.unit->audiosystem->engine));
  EXPECT_LT(car.mph(), 0.2f);
  car.accelerator(1);
  h.seconds(3);
  EXPECT_NEAR(car.unit->hud->rpmangle, idleNeedle, 1);
}

TEST(Car2Drive, PullsAwayInFirst) {
  test::Headless h;
  test::Car2 car(h);
  ASSERT_TRUE(car.startEngine());
  auto& plate = car.part("clutchplate").node();
  const Vec3 engaged = plate.localPosition();
  car.press("clutchpedal");
  // The plate closes a fraction 2 x dt of its gap each frame. After 120 frames of 1/60 s about
  // 1.7% of the one-unit lift is left, which is inside the 0.05 tolerance.
  h.seconds(2);
  EXPECT_NEAR(plate.localPosition().y, engaged.y + 1, 0.05f);  // released: lifted a unit
  car.click("gearupbutton");
  EXPECT_EQ(car.unit->geardisp->text, "D1");
  EXPECT_TRUE(playing(car.unit->audiosystem->shift));
  EXPECT_FALSE(playing(car.unit->audiosystem->grind));
  car.release("clutchpedal");
  car.accelerator(20);
  h.seconds(2);
  EXPECT_GT(car.mph(), 5);
  EXPECT_GT(car.unit->leftwheel->rpm(), 50);
  EXPECT_NEAR(plate.localPosition().y, engaged.y, 0.05f);
  // In gear the crank's display rate is -30 / gear, so first gives the full -30.
  EXPECT_FLOAT_EQ(car.unit->cranckscript->RotationMultiplier, -30);
  EXPECT_GT(car.unit->hud->speedangle, 5);
  EXPECT_TRUE(car.unit->start);
  // First gear's limit: the rear wheels do not pass topspeed / 5 for long.
  h.seconds(4);
  // The limit is 1000 / 5 = 200 rpm, but the limiter only brakes once a wheel is past it, so a
  // small overshoot to 215 is allowed. The lower bound shows that the car is held near the limit
  // and has not lost its drive.
  EXPECT_LT(car.unit->leftwheel->rpm(), 215);
  EXPECT_GT(car.unit->leftwheel->rpm(), 150);
  // In gear the engine note follows the output wheel (about 100 here, so the top pitch).
  EXPECT_NEAR(car.unit->audiosystem->enginedamper, 3.5f, 0.1f);
}

// Each pass selects a gear, compares one frame of the display with that gear's rates, then lets
// the car gather speed. The first pass has no shift because engageFirst has already selected
// first.
TEST(Car2Drive, ShiftsUpThroughTheGearsAndTheDisplayFollows) {
  test::Headless h;
  test::Car2 car(h, {0, 0.6f, -170});
  ASSERT_TRUE(car.startEngine());
  engageFirst(car);
  car.accelerator(20);
  auto& box = car.on<gearboxscript>("gearbox");
  auto& drive = car.on<carcontoller>("drive");
  for (int g = 1; g <= 5; ++g) {
    SCOPED_TRACE(g);
    if (g > 1) {
      // Even gears without the clutch (a grind), odd ones with it.
      const bool withClutch = g % 2 == 1;
      if (withClutch) car.press("clutchpedal");
      car.click("gearupbutton");
      EXPECT_TRUE(playing(car.unit->audiosystem->shift));
      // A shift with the clutch expects silence here, so the grind from the even gear before it
      // must have run out during the three seconds between the shifts.
      EXPECT_EQ(playing(car.unit->audiosystem->grind), !withClutch);
      if (withClutch) {
        h.seconds(0.3f);
        car.release("clutchpedal");
      }
      EXPECT_EQ(car.unit->geardisp->text, "D" + std::to_string(g));
    }
    const float mphAtShift = car.mph();
    h.seconds(1);  // gathering speed, short of the gear's limit
    // The display runs at this gear's rates from the output wheel.
    std::vector<SetRotationByRPM*> parts = {&box.upshaft.get(), &box.downshaft.get(),
                                            &box.idel.get(),    &box.reverse.get(),
                                            &box.diff.get(),    &car.unit->cranckscript.get()};
    for (auto& lay : box.downgears) parts.push_back(&lay.get());
    std::vector<Quat> before;
    // The poses are copied just before a single frame, so the difference afterwards is exactly one
    // frame's turn.
    for (auto* p : parts) before.push_back(p->RotateTransform->localRotation());
    h.frames(1);
    const float rpm = car.unit->outputcollider->rpm();
    const float dt = h.engine.time().deltaTime;
    for (size_t i = 0; i < parts.size(); ++i) {
      SetRotationByRPM& p = *parts[i];
      // LerpPrm eases towards the wheel's rpm and lags while the car accelerates, hence the wide
      // tolerance. The turn below is worked out from LerpPrm itself, so that lag does not blur the
      // check.
      EXPECT_NEAR(p.LerpPrm, rpm, 6) << p.object().name();
      const float expected = p.LerpPrm * p.RotationMultiplier * dt;
      // The turn is in degrees about the part's own axis, so it multiplies from the right. At 100
      // rpm a multiplier of 30 gives 100 x 30 / 60 = 50 degrees in a frame of 1/60 s.
      const Quat turned = before[i] * Quat::angleAxis(expected, p._Axis);
      EXPECT_LT(angleBetween(p.RotateTransform->localRotation(), turned), 0.05f) << p.object().name();
    }
    // The division is between integers and drops the fraction: fourth gives 30 / 4 = 7, not 7.5.
    // The crank's rate below is cut the same way, to -7.
    EXPECT_FLOAT_EQ(box.upshaft->RotationMultiplier, static_cast<float>(30 / g));
    EXPECT_FLOAT_EQ(box.downshaft->RotationMultiplier, -10);
    // The engaged lay gear runs at the lower shaft's own rate, so the two turn as one.
    EXPECT_FLOAT_EQ(box.downgears[g - 1]->RotationMultiplier, -10);
    EXPECT_FLOAT_EQ(car.unit->cranckscript->RotationMultiplier, static_cast<float>(-30 / g));
    EXPECT_EQ(drive.gear, g);
    h.seconds(2);
    EXPECT_GT(car.mph(), mphAtShift + 1) << "the car gathers speed in every gear";
    // The selected gear's dog set has slid to its side.
    const float offset = (g % 2 == 1) ? 15 : -15;
    // Set 1 serves gears 1 and 2, set 2 serves 3 and 4, and set 3 serves 5 and reverse. Odd gears
    // pull a set to +15 from its home position and even ones to -15.
    SceneObject& dog = g <= 2 ? box.dogset1.get() : (g <= 4 ? box.dogset2.get() : box.dogset3.get());
    const float home = g <= 2 ? box.dog1homepos : (g <= 4 ? box.dog2homepos : box.dog3homepos);
    EXPECT_NEAR(dog.node().localPosition().z, home + offset, 0.2f);
  }
  EXPECT_TRUE(car.unit->start);
  EXPECT_EQ(h.errors(), 0) << h.allLog();
}

TEST(Car2Drive, BrakesWithPadsShoesAndSound) {
  test::Headless h;
  test::Car2 car(h);
  ASSERT_TRUE(car.startEngine());
  engageFirst(car);
  car.accelerator(20);
  h.seconds(2);
  car.press("clutchpedal");  // no stall: the clutch is pressed
  car.accelerator(1);
  auto& drive = car.on<carcontoller>("drive");
  // Read before the pedal goes down, because the pads start to move in the frames after it.
  const float padAway = drive.pads[0]->localPosition().x;
  const float moving = car.mph();
  ASSERT_GT(moving, 5);
  car.press("brakepedal");
  EXPECT_TRUE(drive.brakess);
  EXPECT_TRUE(playing(car.unit->audiosystem->brakes));
  h.seconds(2);
  EXPECT_LT(car.mph(), 0.5f);
  // With the clutch pressed in gear the needle shows the throttle again: 2 x |1 x 5|.
  EXPECT_NEAR(car.unit->hud->rpmangle, 10, 1);
  EXPECT_NEAR(padAway, -1.5e-6f, 1e-8f);
  // The pads close 5 x dt of the gap each frame. Two seconds leave about 3e-5 of the 3e-6 travel,
  // far below the 1e-8 tolerance.
  for (auto& pad : drive.pads) EXPECT_NEAR(pad->localPosition().x, 1.5e-6f, 1e-8f);
  for (auto& shoe : drive.shoes) EXPECT_NEAR(shoe->localEulerAngles().x, 7.5f, 0.01f);
  // The sound is settled when the pedal is pressed, so it goes on after the car has stopped and
  // ends on the release.
  EXPECT_TRUE(playing(car.unit->audiosystem->brakes));
  car.release("brakepedal");
  EXPECT_FALSE(playing(car.unit->audiosystem->brakes));
  h.seconds(2);
  for (auto& pad : drive.pads) EXPECT_NEAR(pad->localPosition().x, -1.5e-6f, 1e-8f);
  for (auto& shoe : drive.shoes) EXPECT_NEAR(shoe->localEulerAngles().x, 0, 0.01f);
  EXPECT_TRUE(car.unit->start);
}

TEST(Car2Drive, Reverses) {
  test::Headless h;
  test::Car2 car(h);
  ASSERT_TRUE(car.startEngine());
  car.press("clutchpedal");
  car.click("geardownbutton");
  EXPECT_EQ(car.unit->geardisp->text, "R-1");
  car.click("geardownbutton");  // no gear below reverse
  EXPECT_EQ(car.unit->gear, -1);
  h.seconds(0.3f);
  car.release("clutchpedal");
  car.accelerator(20);
  h.seconds(3);
  // Projecting the velocity on the car's forward axis keeps its sign, so driving backwards shows
  // as a negative speed.
  const float along = dot(car.unit->m_Rigidbody->velocity(), car.root->node().forward());
  EXPECT_LT(along, -2);
  EXPECT_LT(car.unit->outputcollider->rpm(), -50);
  // Reverse drives up to topspeed / 7 and no further.
  EXPECT_GT(car.unit->outputcollider->rpm(), -1000.0f / 7 - 10);
  // The same -30 / gear as in the forward gears: -30 / -1 turns the crank's display the other way.
  EXPECT_FLOAT_EQ(car.unit->cranckscript->RotationMultiplier, 30);
  // The display runs backwards: no lay gear is the engaged one, the reverse dog set slides back.
  auto& box = car.on<gearboxscript>("gearbox");
  // With no lay gear engaged, each one turns at its own rate, from 10 for the first to 50 for the
  // fifth.
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(box.downgears[i]->RotationMultiplier, 10.0f * (i + 1));
  EXPECT_FLOAT_EQ(box.upshaft->RotationMultiplier, -30);
  EXPECT_FLOAT_EQ(box.idel->RotationMultiplier, 10);
  EXPECT_FLOAT_EQ(box.reverse->RotationMultiplier, -5);
  // Reverse shares the third dog set with fifth but pulls it to the opposite side, while the first
  // set stays at home.
  EXPECT_NEAR(box.dogset3->node().localPosition().z, box.dog3homepos - 15, 0.2f);
  EXPECT_NEAR(box.dogset1->node().localPosition().z, box.dog1homepos, 0.2f);
  EXPECT_TRUE(car.unit->start);
}

TEST(Car2Drive, StallsInFirstOnLockedWheels) {
  test::Headless h;
  test::Car2 car(h);
  ASSERT_TRUE(car.startEngine());
  engageFirst(car);
  car.accelerator(20);
  h.seconds(2);
  // The car has to be rolling when the wheels lock, since locked wheels on a car that barely moves
  // do not stall the engine.
  ASSERT_GT(car.mph(), 5);
  EXPECT_FALSE(playing(car.unit->audiosystem->selfslip));
  car.accelerator(1);
  car.press("brakepedal");  // locks the wheels with the clutch engaged
  bool stalled = false;
  // Checked after each frame, for at most 60, so that the wheel and crank speeds below are read
  // right at the stall.
  for (int i = 0; i < 60 && !stalled; ++i) {
    h.frames(1);
    stalled = playing(car.unit->audiosystem->selfslip);
  }
  EXPECT_TRUE(stalled);
  EXPECT_TRUE(playing(car.unit->audiosystem->engineoff));
  EXPECT_LT(std::fabs(car.unit->outputcollider->rpm()), 10);
  // The crank still turns faster than 0.9 rad/s, so the ignition catches it again.
  EXPECT_GT(crankSpeed(car), 0.9f);
  EXPECT_TRUE(car.unit->start);
}

// The engine is never started here: steering works without it.
TEST(Car2Drive, SteeringTurnsTheWheelsAndTheLinkage) {
  test::Headless h;
  test::Car2 car(h);
  h.seconds(0.5f);
  const Vec3 rackStart = car.part("steeringrack").node().localPosition();
  car.press("steerleftbutton");
  // The angle closes 3 x dt of the gap each frame, which leaves about 0.003 of the 30 degrees
  // after 180 frames.
  h.seconds(3);
  EXPECT_NEAR(car.unit->steeringangle, -30, 0.1f);
  auto& front = car.on<carcontoller>("drive").wheels;
  EXPECT_NEAR(front[0]->steerAngle, -30, 0.1f);
  EXPECT_NEAR(front[1]->steerAngle, -30, 0.1f);
  EXPECT_NEAR(car.part("steeringrack").node().localPosition().x, rackStart.x - 0.06f, 1e-3f);
  EXPECT_LT(angleBetween(car.part("knuckleFL").node().localRotation(), Quat::angleAxis(-30, Vec3::up())),
            0.2f);
  const float z = car.unit->steering->node().localEulerAngles().z;
  EXPECT_NEAR(z, 300, 1);  // -10 x -30, read back in [0, 360)
  EXPECT_LT(angleBetween(car.unit->steering1->node().localRotation(), Quat::euler(0, -z, 0)), 0.05f);
  car.release("steerleftbutton");
  h.seconds(2);
  EXPECT_NEAR(car.unit->steeringangle, 0, 0.01f);
}

// Each lap shifts first to second without the clutch and back to first with it, so every lap
// starts in the same gear. The steering side alternates left, right, left.
TEST(Car2Drive, SixtySecondsOfDrivingLogNoError) {
  test::Headless h;
  test::Car2 car(h);
  ASSERT_TRUE(car.startEngine());
  car.click("camerabutton");
  engageFirst(car);
  car.accelerator(14);
  for (int lap = 0; lap < 3; ++lap) {
    car.press(lap % 2 ? "steerrightbutton" : "steerleftbutton");
    h.seconds(4);
    car.click("gearupbutton");
    h.seconds(4);
    car.release(lap % 2 ? "steerrightbutton" : "steerleftbutton");
    car.press("brakepedal");
    h.seconds(1.5f);
    car.release("brakepedal");
    car.press("clutchpedal");
    car.click("geardownbutton");
    h.seconds(0.5f);
    car.release("clutchpedal");
    h.seconds(8);
  }
  car.click("camerabutton");
  car.click("camerabutton");
  // A lap takes 4 + 4 + 1.5 + 0.5 + 8 = 18 s, so three take 54 s. This runs whatever the start and
  // the laps have left of the minute.
  h.seconds(60 - h.engine.time().time);
  EXPECT_GE(h.engine.time().time, 60);
  EXPECT_EQ(h.errors(), 0) << h.allLog();
  EXPECT_GT(car.root->node().position().y, 0.2f) << "still on the track";
}

}  // namespace
}  // namespace cm
