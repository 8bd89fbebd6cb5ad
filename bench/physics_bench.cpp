// Cost of the physics: the test-track car on our physics wheels against
// Bullet's own ray-cast vehicle with the same mass, wheels, ground and step,
// and the cost per car-step with 1, 10 and 100 cars.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>

#include "engine/physics/physics_world.h"
#include "support/test_car.h"
#include "support/test_track.h"

namespace cm {
namespace {

constexpr float kStep = 0.02f;

// The drive of both set-ups, slightly steered: torque forward, back, back,
// forward in turns of 2 s, so that the cars keep rolling and turning but come
// back to where they started every 8 s.
constexpr int kTurnSteps = 100;
// Runs of a fixed length (200 s of driving), so that every run drives the same course.
constexpr int kRunSteps = 10000;
constexpr float kTorque = 300;
float torqueAt(long step) {
  const long turn = (step / kTurnSteps) % 4;
  return turn == 0 || turn == 3 ? kTorque : -kTorque;
}

// Our car: n test cars on a 20 m grid on the flat part of the track; one
// engine physics step per iteration.
struct OurScene {
  explicit OurScene(int n) {
    test::buildTestTrack(h);
    for (int i = 0; i < n; ++i) {
      cars.push_back(test::buildTestCar(h, {-100.0f + 20.0f * (i % 10), 0, -150.0f + 20.0f * (i / 10)}));
      cars.back().steer(5);
    }
    world = &h.engine.ensureSystem<PhysicsWorld>();
    for (int i = 0; i < 100; ++i) step();  // settled and rolling
  }
  void step() {
    if (steps % kTurnSteps == 0)
      for (auto& c : cars) c.drive(torqueAt(steps));
    ++steps;
    world->simulatePhysics(h.engine, kStep);
  }
  test::Headless h;
  std::vector<test::TestCar> cars;
  PhysicsWorld* world = nullptr;
  long steps = 0;
};

// Bullet's ray-cast vehicle on the same ground, chassis and wheels.
struct BulletScene {
  BulletScene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    auto addStatic = [&](btCollisionShape* s, const btTransform& t) {
      shapes.emplace_back(s);
      auto* o = new btRigidBody(0, nullptr, s);
      o->setWorldTransform(t);
      statics.emplace_back(o);
      world.addRigidBody(o);
    };
    addStatic(new btBoxShape(btVector3(200, 1, 200)),
              btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
    const float a = test::TestTrack::slopeDegrees * kDeg2Rad;
    Vec3 mid = test::TestTrack::slopePoint(test::TestTrack::slopeLength / 2) -
               Vec3{0, std::cos(a), -std::sin(a)} * 0.5f;
    addStatic(new btBoxShape(btVector3(5, 0.5f, test::TestTrack::slopeLength / 2)),
              btTransform(btQuaternion(btVector3(1, 0, 0), -a), btVector3(mid.x, mid.y, mid.z)));
    for (float z : test::TestTrack::bumpZ)
      addStatic(new btCylinderShapeX(btVector3(3, test::TestTrack::bumpRadius, test::TestTrack::bumpRadius)),
                btTransform(btQuaternion::getIdentity(), btVector3(test::TestTrack::bumpsX, 0, z)));

    const test::TestCarSetup setup;
    auto* box = new btBoxShape(btVector3(setup.bodySize.x, setup.bodySize.y, setup.bodySize.z) * 0.5f);
    shapes.emplace_back(box);
    chassisShape.addChildShape(
        btTransform(btQuaternion::getIdentity(), btVector3(0, setup.bodySize.y * 0.5f, 0)), box);
    btVector3 inertia;
    box->calculateLocalInertia(setup.mass, inertia);
    chassis = std::make_unique<btRigidBody>(setup.mass, nullptr, &chassisShape, inertia);
    chassis->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                           btVector3(-100, setup.radius + setup.suspensionDistance, -150)));
    chassis->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(chassis.get());
    raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = setup.spring / setup.mass;
    tuning.m_suspensionCompression = tuning.m_suspensionDamping = setup.damper / setup.mass;
    tuning.m_maxSuspensionTravelCm = setup.suspensionDistance * 100;
    tuning.m_frictionSlip = 1.0f;
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
    vehicle->setCoordinateSystem(0, 1, 2);
    world.addAction(vehicle.get());
    for (int i = 0; i < 4; ++i) {
      btVector3 at((i % 2 == 0 ? -0.5f : 0.5f) * setup.track, 0, (i < 2 ? 0.5f : -0.5f) * setup.wheelbase);
      vehicle->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), setup.suspensionDistance, setup.radius,
                        tuning, i < 2);
    }
    vehicle->setSteeringValue(5 * kDeg2Rad, 0);
    vehicle->setSteeringValue(5 * kDeg2Rad, 1);
    for (int i = 0; i < 100; ++i) step();
  }
  ~BulletScene() {
    world.removeAction(vehicle.get());
    world.removeRigidBody(chassis.get());
    for (auto& o : statics) world.removeRigidBody(o.get());
  }
  void step() {
    if (steps % kTurnSteps == 0) {
      const float f = torqueAt(steps) / test::TestCarSetup{}.radius;
      vehicle->applyEngineForce(f, 2);
      vehicle->applyEngineForce(f, 3);
    }
    world.stepSimulation(kStep, 1, kStep);
    ++steps;
  }
  long steps = 0;

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> statics;
  btCompoundShape chassisShape;
  std::unique_ptr<btRigidBody> chassis;
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
};

void BM_OurCarStep(benchmark::State& state) {
  OurScene s(1);
  for (auto _ : state) s.step();
}
BENCHMARK(BM_OurCarStep)->Iterations(kRunSteps);

void BM_BulletRaycastVehicleStep(benchmark::State& state) {
  BulletScene s;
  for (auto _ : state) s.step();
}
BENCHMARK(BM_BulletRaycastVehicleStep)->Iterations(kRunSteps);

// Both in one run, alternating blocks of steps; "ratio" is our cost per step over Bullet's.
void BM_OurCarOverRaycastVehicle(benchmark::State& state) {
  OurScene ours(1);
  BulletScene theirs;
  using Clock = std::chrono::steady_clock;
  double oursNs = 0, theirsNs = 0;
  long steps = 0;
  const long sweepsBefore = ours.world->wheelSweeps();
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < 50; ++i) ours.step();
    auto t1 = Clock::now();
    for (int i = 0; i < 50; ++i) theirs.step();
    auto t2 = Clock::now();
    oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    theirsNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    steps += 50;
  }
  state.counters["sweeps_per_wheel_step"] =
      static_cast<double>(ours.world->wheelSweeps() - sweepsBefore) / static_cast<double>(steps);
  state.counters["ours_us"] = oursNs / steps / 1000;
  state.counters["bullet_us"] = theirsNs / steps / 1000;
  state.counters["ratio"] = oursNs / theirsNs;
}
BENCHMARK(BM_OurCarOverRaycastVehicle)->Unit(benchmark::kMillisecond)->Iterations(kRunSteps / 50);

// Cost per car-step with n cars in one world.
void BM_CarsStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OurScene s(n);
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) s.step();
  double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  state.counters["us_per_car_step"] = ns / 1000 / static_cast<double>(state.iterations()) / n;
}
BENCHMARK(BM_CarsStep)->Arg(1)->Arg(10)->Arg(100)->Iterations(kRunSteps);

}  // namespace
}  // namespace cm
