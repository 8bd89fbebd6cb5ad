// The engine unit's frame rules on a small car built in code: bodies that
// float (no gravity, no drag) so a test sets the crank speed and road speed,
// and wheels without a car body so a test sets their rpm.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "drivetrain/car2/ecut2.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody_impl.h"
#include "engine/physics/wheel_impl.h"
#include "support/feedback_builder.h"

namespace cm {
namespace {

// Frames this short run no physics step, so set speeds hold exactly.
constexpr float kNoStep = 0.004f;

// Builds the unit with its gearbox, wheel drive, dashboard and effects, then runs the start hooks
// once. A test then sets gear, clutch and speeds, runs a frame and reads what the unit decided.
struct UnitFixture {
  test::Headless h;
  ecut2* unit = nullptr;
  audiosystem* board = nullptr;
  gearboxscript* box = nullptr;
  carcontoller* drive = nullptr;
  RigidbodyImpl* crank = nullptr;
  RigidbodyImpl* body = nullptr;
  std::array<WheelImpl*, 4> wheels{};
  SceneObject *steering = nullptr, *link1 = nullptr, *link2 = nullptr, *fan = nullptr;

  // Apart from each other, so they never touch.
  RigidbodyImpl& floating(const char* name, float radius, float mass, Vec3 at) {
    SceneObject& o = h.object(name, at);
    o.addComponent<SphereCollider>().radius = radius;
    auto& rb = o.addComponent<RigidbodyImpl>();
    rb.useGravity = false;
    rb.angularDrag = 0;
    rb.mass = mass;
    return rb;
  }
  SetRotationByRPM& spinner(const char* name) {
    // Staged objects wait for build(), so the poses and links set after this call are in place
    // when the start hooks run.
    SceneObject& o = h.staged(name);
    auto& s = o.addComponent<SetRotationByRPM>();
    s.WheelCollider = *wheels[2];
    s.AxisRotate = Axis::X;
    return s;
  }

  // Radius and mass set the crank's inertia, 0.4 x mass x radius squared, and with it how quickly
  // the starter can spin it up.
  explicit UnitFixture(float crankRadius = 0.5f, float crankMass = 1) {
    SceneObject& car = h.object("car");
    board = &test::addSoundBoard(h, car);
    auto& fx = test::addEffects(h, car, *board);
    auto& hud = test::addCluster(h, car);
    body = &floating("body", 1, 1, {0, 0, 0});
    crank = &floating("crank", crankRadius, crankMass, {0, 20, 0});
    for (int i = 0; i < 4; ++i) {
      wheels[i] = &h.object("wheel", {5.0f * i, -20, 0}).addComponent<WheelImpl>();
      fx.colliders.push_back(*wheels[i]);
    }
    drive = &car.addComponent<carcontoller>();
    drive->audiosystem = *board;
    drive->totalgearsplas1 = 6;
    for (auto* w : wheels) drive->wheels.push_back(*w);

    SceneObject& boxObject = h.staged("gearbox");
    box = &boxObject.addComponent<gearboxscript>();
    box->upshaft = spinner("upper");
    box->downshaft = spinner("lower");
    for (int i = 0; i < 5; ++i) {
      SetRotationByRPM& lay = spinner("lay");
      // Each lay gear gets a different angle about z, so a pose test can tell them apart and see
      // that the y and z angles are kept.
      lay.object().node().setLocalEulerAngles({0, 90, 10.0f * i});
      box->downgears.push_back(lay);
      box->gearsdown.push_back(lay.object());
    }
    box->shaftup = box->upshaft->object();
    box->shaftup->node().setLocalEulerAngles({0, 90, 0});
    box->idel = spinner("idler");
    box->reverse = spinner("reverse");
    box->diff = spinner("diff");
    box->dogset1 = h.object("dog");
    box->dogset2 = h.object("dog");
    box->dogset3 = h.object("dog");

    SceneObject& crankPart = h.staged("crank part");
    crankPart.node().setParent(&crank->node(), false);
    auto& cranckscript = crankPart.addComponent<SetRotationByRPM>();
    cranckscript.WheelCollider = *wheels[2];
    cranckscript.AxisRotate = Axis::Z;

    steering = &h.object("steering");
    // The tilt is there to show that steering turns the wheel about its own axis without
    // flattening it.
    steering->node().setLocalEulerAngles({20, 0, 0});
    link1 = &h.object("link 1");
    link2 = &h.object("link 2");
    fan = &h.object("fan");

    unit = &h.staged("unit").addComponent<ecut2>();
    unit->audiosystem = *board;
    unit->topspeed = 1000;
    unit->torquemultip = 10;
    unit->cranckscript = cranckscript;
    unit->leftwheel = *wheels[2];
    unit->rightwheel = *wheels[3];
    unit->cranckshaft = *crank;
    unit->gearbox = *box;
    unit->gearstemppos.resize(5);
    unit->enginefactor = 0;
    unit->carwheels = *drive;
    unit->clutch = h.object("plate").addComponent<clutchmove>();
    unit->m_Rigidbody = *body;
    unit->fan = *fan;
    unit->geardisp = h.object("label").addComponent<Text>();
    unit->steering = *steering;
    unit->steering1 = *link1;
    unit->steering2 = *link2;
    unit->particlescript = fx;
    unit->hud = hud;
    h.build();
    // The hooks have to run before a test sets its own state, or they could overwrite it.
    h.frames(1, kNoStep);  // start hooks
  }

  void setRearRpm(float left, float right) {
    wheels[2]->omega = left * 2 * kPi / 60;
    wheels[3]->omega = right * 2 * kPi / 60;
  }
  // A positive omega turns the crank about -z.
  void setCrank(float omega) { crank->setAngularVelocity({0, 0, -omega}); }
  // One m/s is 2.2369363 mph, so 5 mph becomes about 2.24 m/s.
  void setSpeedMph(float mph) { body->setVelocity({0, 0, mph / 2.2369363f}); }
  // Sets the flags directly and so skips the starter; the crank speed is left for the test to
  // choose.
  void running(int gear) {
    unit->gear = gear;
    unit->start = true;
    unit->ignition = true;
  }
};

TEST(Car2EngineUnit, StallRules) {
  struct Case {
    const char* what;
    int gear;
    bool clutchEngaged;
    float mph, wheelRpm, crank;
    bool stalls, stillOff;
  };
  const Case cases[] = {
      {"first on locked wheels, fast crank: stalls and catches again", 1, true, 5, 5, 50, true, false},
      {"first on locked wheels, slow crank: stays off", 1, true, 5, 5, 0.5f, true, true},
      {"first, locked but barely moving", 1, true, 2, 5, 50, false, false},
      {"first, turning wheels, crank under 0.2", 1, true, 5, 100, 0.1f, true, true},
      {"first, turning wheels, crank at 0.5", 1, true, 5, 100, 0.5f, false, false},
      {"reverse on locked wheels", -1, true, 5, -5, 0.5f, true, true},
      {"first with the clutch pressed", 1, false, 5, 5, 0.1f, false, false},
      {"second on locked wheels, fast crank", 2, true, 5, 5, 50, false, false},
      {"second, crank under 1", 2, true, 5, 100, 0.95f, true, false},
      {"neutral, crank under 1", 0, true, 0, 0, 0.5f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnitFixture f;
    f.running(c.gear);
    f.unit->clutchcon(c.clutchEngaged);
    f.setSpeedMph(c.mph);
    f.setRearRpm(c.wheelRpm, c.wheelRpm);
    f.setCrank(c.crank);
    f.h.frames(1, kNoStep);
    // The sounds record that a stall happened even where the engine has caught again and start is
    // back to true.
    EXPECT_EQ(f.board->selfslip->isPlaying(), c.stalls);
    EXPECT_EQ(f.board->engineoff->isPlaying(), c.stalls);
    EXPECT_EQ(f.unit->start, !c.stillOff);
  }
}

TEST(Car2EngineUnit, StarterCatchesOnceTheCrankTurnsOrAfterFourSeconds) {
  // A light crank: each frame's impulse of 0.05 about z soon passes 0.9 rad/s.
  {
    UnitFixture f(0.5f);  // 1 kg ball, inertia 0.1: 0.5 rad/s a frame
    f.unit->startengine(true);
    // One frame gives 0.05 / 0.1 = 0.5 rad/s, still below 0.9, so the starter must be heard. The
    // second impulse brings the crank to about 1 rad/s.
    f.h.frames(1, 1.0f / 60);
    EXPECT_TRUE(f.board->self->isPlaying());
    f.h.seconds(0.5f);
    EXPECT_TRUE(f.unit->start);
    EXPECT_FALSE(f.unit->self);
    EXPECT_FALSE(f.board->self->isPlaying());
    EXPECT_FALSE(f.unit->hud->oilsign->activeSelf());
  }
  // A heavy crank: the starter forces the engine to run 4 s after the key.
  {
    UnitFixture f(2.0f, 20);  // 20 kg, inertia 32: 0.05 a frame gives under 0.9 rad/s in 4 s
    f.unit->startengine(true);
    // Each impulse adds 0.05 / 32 = 0.0016 rad/s, so about 234 frames reach only some 0.37 rad/s.
    f.h.seconds(3.9f);
    EXPECT_FALSE(f.unit->start);
    EXPECT_TRUE(f.unit->hud->oilsign->activeSelf());
    const float slow = f.crank->angularVelocity().length();
    EXPECT_LT(slow, 0.9f);
    // Past the delay each frame adds a further impulse of 1 until the crank turns.
    f.h.seconds(0.2f);
    // About six of these twelve frames lie past the four seconds. Each of them adds 1 / 32 = 0.031
    // rad/s, about 0.19 together, and the ordinary impulses add the remaining 0.02.
    EXPECT_GT(f.crank->angularVelocity().length(), slow + 0.2f);
    f.h.seconds(1);
    EXPECT_TRUE(f.unit->start);
    EXPECT_FALSE(f.unit->self);
  }
}

// The rate is -30 / gear in whole numbers, so fourth gives -7. In neutral or with the clutch
// pressed nothing drives the spinner from the wheels and its rate is 0.
TEST(Car2EngineUnit, CrankSpinnerFollowsTheOutputWheelInGear) {
  struct Case {
    int gear;
    bool clutchEngaged;
    float multiplier;
  };
  const Case cases[] = {{1, true, -30}, {2, true, -15}, {3, true, -10}, {4, true, -7},
                        {5, true, -6},  {-1, true, 30}, {3, false, 0},  {0, true, 0}};
  for (const Case& c : cases) {
    // Gear and clutch share one number in the trace: third reads 31 with the clutch engaged and 30
    // with it pressed.
    SCOPED_TRACE(c.gear * 10 + c.clutchEngaged);
    UnitFixture f;
    f.running(c.gear);
    f.unit->clutchcon(c.clutchEngaged);
    f.setCrank(20);
    // The right wheel is the faster one, while the fixture links the spinner to the left, so the
    // check below shows that the unit moved the link.
    f.setRearRpm(50, 80);
    f.h.frames(1, kNoStep);
    EXPECT_FLOAT_EQ(f.unit->cranckscript->RotationMultiplier, c.multiplier);
    if (c.gear != 0 && c.clutchEngaged) {
      EXPECT_EQ(f.unit->cranckscript->WheelCollider.tryGet(), f.wheels[3]);
    }
  }
}

// Speeds are compared without their sign, so -150 beats 100. The left wheel must be strictly
// faster to win, which leaves ties and a standing car to the right one.
TEST(Car2EngineUnit, OutputWheelIsTheFasterRearWheelAndTheRightOneOnATie) {
  struct Case {
    float left, right;
    int expected;  // wheel index
  };
  const Case cases[] = {{100, 100, 3}, {101, 100, 2}, {-150, 100, 2}, {50, -60, 3}, {0, 0, 3}};
  for (const Case& c : cases) {
    UnitFixture f;
    f.setRearRpm(c.left, c.right);
    f.h.frames(1, kNoStep);
    EXPECT_EQ(f.unit->outputcollider.tryGet(), f.wheels[c.expected]) << c.left << " " << c.right;
  }
}

TEST(Car2EngineUnit, SteeringEasesWithinBoundsAndTurnsTheLinkage) {
  UnitFixture f;
  const float dt = 1.0f / 60;
  f.unit->left(true);
  f.h.frames(1, dt);
  // The first frame covers 3 / 60 of the way to -30, which is -1.5 degrees.
  EXPECT_NEAR(f.unit->steeringangle, -30 * 3 * dt, 1e-4f);
  f.h.seconds(20);
  EXPECT_GE(f.unit->steeringangle, -30);
  EXPECT_NEAR(f.unit->steeringangle, -30, 1e-3f);
  EXPECT_FLOAT_EQ(f.wheels[0]->steerAngle, f.unit->steeringangle);

  // Both held: towards -30, then towards +30, in the same frame.
  f.unit->right(true);
  const float a = f.unit->steeringangle;
  f.h.frames(1, dt);
  // The order of the two steps shows in the result: from -30 the left step changes nothing, then
  // the right step covers 0.05 of 60 degrees and ends at -27. The other order would end nearer to
  // -30.
  EXPECT_NEAR(f.unit->steeringangle, lerp(lerp(a, -30, 3 * dt), 30, 3 * dt), 1e-4f);

  // Released: back towards 0 at the faster rate.
  f.unit->left(false);
  f.unit->right(false);
  const float b = f.unit->steeringangle;
  f.h.frames(1, dt);
  // Each frame now takes off 10 / 60 of the angle, so -27 becomes -22.5.
  EXPECT_NEAR(f.unit->steeringangle, b * (1 - 10 * dt), 1e-4f);

  // The wheel turns by -10 x the angle about its own z, keeping its tilt; the
  // links turn about y against the wheel's reported angle.
  const float angle = f.unit->steeringangle;
  const Quat wheel = f.steering->node().localRotation();
  // At -22.5 degrees of steering the wheel stands at 225 about z and the links at -225 about y.
  // Rotations are compared instead of single angles, because one rotation can be written with
  // different Euler angles.
  EXPECT_LT(angleBetween(wheel, Quat::euler(20, 0, -10 * angle)), 1e-2f);
  const float z = f.steering->node().localEulerAngles().z;
  EXPECT_LT(angleBetween(f.link1->node().localRotation(), Quat::euler(0, -z, 0)), 1e-2f);
  EXPECT_LT(angleBetween(f.link2->node().localRotation(), Quat::euler(0, -z, 0)), 1e-2f);
}

TEST(Car2EngineUnit, NeutralPosesTheInputSideFromTheCrankAngle) {
  UnitFixture f;
  f.running(0);
  // 30 rad/s is well above neutral's stall limit of 1, so the engine stays running for the frame.
  f.setCrank(30);
  f.crank->node().setLocalEulerAngles({0, 0, 50});
  f.h.frames(1, kNoStep);
  // Read back after the frame, so the expected poses start from the angle the crank really has.
  const float cz = f.crank->node().localEulerAngles().z;
  EXPECT_LT(angleBetween(f.box->shaftup->node().localRotation(), Quat::euler(-cz, 90, 0)), 1e-2f);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // A rate of 0 keeps the spinner from adding its own turn to the pose. At a crank angle of 50
    // the first lay gear stands at 50 x 1 / -5 = -10 about x and the fifth at -50.
    EXPECT_FLOAT_EQ(f.box->downgears[i]->RotationMultiplier, 0);
    EXPECT_LT(angleBetween(f.box->gearsdown[i]->node().localRotation(),
                           Quat::euler(cz * (i + 1) / -5.0f, 90, 10.0f * i)),
              1e-2f);
  }
  EXPECT_LT(angleBetween(f.fan->node().localRotation(), Quat::euler(0, 0, 5 * cz)), 1e-2f);

  // With the clutch pressed the input side is left alone.
  f.unit->clutchcon(false);
  const Quat shaft = f.box->shaftup->node().localRotation();
  // The crank is turned on to 120 so that a shaft still following it would move; an exact match
  // means that it was not touched.
  f.crank->node().setLocalEulerAngles({0, 0, 120});
  f.h.frames(1, kNoStep);
  EXPECT_EQ(f.box->shaftup->node().localRotation(), shaft);
}

}  // namespace
}  // namespace cm
