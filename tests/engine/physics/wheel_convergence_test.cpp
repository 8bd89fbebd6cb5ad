// The grip solver stops its sweeps once the impulses settle. Each manoeuvre
// is driven twice, once so and once with every one of its sweeps (tolerance
// 0), and what a driver would measure must agree within the stated margin.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/physics_world.h"
#include "support/test_car.h"
#include "support/test_track.h"

namespace cm {
namespace {

constexpr float kStep = 0.02f;

struct Manoeuvre {
  const char* what;
  Vec3 start;   // on the test track
  float speed;  // m/s along +z when the manoeuvre begins
  std::function<void(test::TestCar&)> controls;
  float seconds;
  std::function<float(const test::TestCar&, Vec3 from)> result;
  float margin;  // in the result's unit
};

// The car settles, is set rolling, gets its controls and drives for the given time.
float drive(const Manoeuvre& m, float tolerance, long* sweeps) {
  test::Headless h;
  test::buildTestTrack(h);
  test::TestCar car = test::buildTestCar(h, m.start);
  PhysicsWorld& world = h.engine.ensureSystem<PhysicsWorld>();
  world.wheelTolerance = tolerance;
  h.seconds(2, kStep);
  car.body->setVelocity({0, 0, m.speed});
  h.seconds(0.3f, kStep);
  const Vec3 from = car.position();
  const long before = world.wheelSweeps();
  m.controls(car);
  h.seconds(m.seconds, kStep);
  *sweeps = world.wheelSweeps() - before;
  return m.result(car, from);
}

float travelled(const test::TestCar& car, Vec3 from) {
  return distance(car.position(), from);
}

TEST(WheelConvergence, BrakingSlidingCorneringAndClimbingMatchTheFullSweeps) {
  const Manoeuvre manoeuvres[] = {
      // Stopping distance under brakes the tyres hold (about 0.6 g), in m.
      {"braking", {0, 0, -100}, 20, [](test::TestCar& c) { c.brake(600); }, 4, travelled, 0.01f},
      // Locked wheels sliding to a stop at the curve's asymptote, in m.
      {"sliding", {40, 0, -100}, 20, [](test::TestCar& c) { c.brake(5000); }, 5, travelled, 0.01f},
      // Heading after two seconds of a 10° steer at 15 m/s, in degrees.
      {"cornering",
       {-60, 0, -120},
       15,
       [](test::TestCar& c) { c.steer(10); },
       2,
       [](const test::TestCar& c, Vec3) {
         const Vec3 f = c.object->node().forward();
         return std::atan2(f.x, f.z) * kRad2Deg;
       },
       0.05f},
      // Speed up the 10° slope under full drive, in km/h.
      {"climbing",
       {test::TestTrack::slopeX, 0, -8},
       5,
       [](test::TestCar& c) { c.drive(900); },
       4,
       [](const test::TestCar& c, Vec3) { return c.forwardSpeed() * 3.6f; },
       0.01f},
  };
  for (const Manoeuvre& m : manoeuvres) {
    SCOPED_TRACE(m.what);
    long fullSweeps = 0, settledSweeps = 0;
    const float full = drive(m, 0, &fullSweeps);
    const float settled = drive(m, PhysicsWorld().wheelTolerance, &settledSweeps);
    EXPECT_NEAR(settled, full, m.margin);
    // The manoeuvre is one: the car really went somewhere or turned.
    EXPECT_GT(std::fabs(full), 1.0f);
    EXPECT_LT(settledSweeps, fullSweeps) << "the sweeps never stopped early";
  }
}

}  // namespace
}  // namespace cm
