// The driving level's manager and the car look switch: the chosen template
// at the spawn point, putting the car back upright, the look cycle, and home
// loading the menu while the needle turns.
#include "app/levlemanager.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/carmanager.h"
#include "drivetrain/car1/ecu.h"
#include "drivetrain/car2/ecut2.h"
#include "platform/physics.h"
#include "platform/settings.h"
#include "support/app_flow.h"

namespace cm {
namespace {

// Away from the origin and turned 120 degrees about the y axis, so a car left at the origin or
// unrotated fails the placement checks.
const Vec3 kSpawn{3, 0.6f, -4};
const Quat kSpawnRotation = Quat::euler(0, 120, 0);

// A level manager with the two shipped car templates and a turned spawn point.
struct Level {
  // Order matters here: the stored index and the manager's references are all set before build()
  // and the first frame, because the manager's start hook reads them then to create the car. A
  // negative index writes nothing, which leaves the key absent.
  explicit Level(int selectedcar) {
    if (selectedcar >= 0) app.settings().setInt("selectedcar", selectedcar);
    SceneObject& spawn = app.h.staged("spawnpoint", kSpawn);
    spawn.node().setRotation(kSpawnRotation);
    scenery = &app.h.staged("levelui");
    loadingscreen = &app.h.staged("loadingscreen");
    loadingscreen->setActive(false);
    needle = &app.h.staged("needle");
    manager = &app.h.staged("level").addComponent<levlemanager>();
    manager->cars = Array<Prefab>{Prefab{CARMECH_CONTENT_DIR "/cars/car1.json"},
                                  Prefab{CARMECH_CONTENT_DIR "/cars/car2.json"}};
    manager->spawnpoint = spawn.node();
    manager->mainmenueobjects = *scenery;
    manager->loadingobjects = *loadingscreen;
    manager->niddel = *needle;
    app.h.build();
    app.h.frames(1);
  }
  // Owns the scene; the raw pointers below point into it and are usable only while that scene is
  // loaded.
  test::AppFlow app;
  levlemanager* manager = nullptr;
  SceneObject* scenery = nullptr;
  SceneObject* loadingscreen = nullptr;
  SceneObject* needle = nullptr;
};

TEST(Level, CreatesTheStoredCarAtTheSpawnPoint) {
  struct Case {
    int stored;  // -1: key absent
    bool car2;
  };
  // An absent key has to behave like a stored 0 and give car 1.
  for (Case c : {Case{-1, false}, Case{0, false}, Case{1, true}}) {
    Level level(c.stored);
    SceneObject& car = level.manager->spawnedcar.get();
    // The engine control component tells the templates apart: ecut2 for car 2, ecu for car 1.
    // Checking both also rejects a car that carries the two together.
    EXPECT_EQ(car.findComponent<ecut2>() != nullptr, c.car2) << c.stored;
    EXPECT_EQ(car.findComponent<ecu>() != nullptr, !c.car2) << c.stored;
    EXPECT_LT(distance(car.node().position(), kSpawn), 0.05f);
    EXPECT_LT(angleBetween(car.node().rotation(), kSpawnRotation), 1.0f);
    carmanager& looks = level.manager->carmanager.get();
    EXPECT_EQ(&looks.object(), &car);
    EXPECT_TRUE(looks.disables->activeSelf());
    // Creating the car redirects this reference from the scene's own object to the car's controls,
    // which is what home() later hides.
    EXPECT_EQ(level.manager->mainmenueobjects.tryGet(), looks.disables.tryGet());
    EXPECT_EQ(level.app.h.errors(), 0) << level.app.h.allLog();
  }
}

// With two templates the valid indices are 0 and 1, so 2 is the first one past the end.
TEST(Level, AStoredIndexWithoutATemplateCreatesNoCarAndSaysSo) {
  Level level(2);
  EXPECT_TRUE(level.manager->spawnedcar.empty());
  EXPECT_EQ(level.manager->mainmenueobjects.tryGet(), level.scenery);
  EXPECT_EQ(level.app.h.log().countContaining("cars"), 1) << level.app.h.allLog();
  // Reset without a car is a missing reference, which the loop logs for the calling hook.
  EXPECT_THROW(level.manager->Reset(), MissingReference);
}

TEST(Level, ResetLiftsTheCarFiveUnitsAndSetsItUprightKeepingItsVelocity) {
  Level level(0);
  SceneObject& car = level.manager->spawnedcar.get();
  Rigidbody& body = *car.getComponent<Rigidbody>();
  // On its roof and sliding.
  car.node().setRotation(Quat::euler(0, 40, 180));
  body.setVelocity({2, -1, 3});
  const Vec3 before = car.node().position();
  // Each press adds 5 to the current height, so three presses end 15 above the start. No frame
  // runs in between, so the node itself must change within the call.
  for (int press = 1; press <= 3; ++press) {
    level.manager->Reset();
    const Vec3 p = car.node().position();
    EXPECT_NEAR(p.y, before.y + 5.0f * press, 1e-4f);
    EXPECT_NEAR(p.x, before.x, 1e-5f);
    EXPECT_NEAR(p.z, before.z, 1e-5f);
    EXPECT_LT(angleBetween(car.node().rotation(), Quat::identity()), 0.01f);
  }
  EXPECT_LT(distance(body.velocity(), Vec3{2, -1, 3}), 1e-4f);
  // The body follows the node: after a step the car is up there, facing world forward.
  level.app.h.frames(1);
  // The lift totals 15; the bound of 14 leaves room for what the body falls during this one frame.
  EXPECT_GT(car.node().position().y, before.y + 14.0f);
  EXPECT_GT(dot(car.node().forward(), Vec3::forward()), 0.99f);
}

TEST(Level, LookCycleGoesNoneThenOpaqueThenTransparent) {
  for (int stored : {0, 1}) {
    Level level(stored);
    carmanager& looks = level.manager->carmanager.get();
    // True only if the body and every wheel match `on`. With `on` false that means all are hidden,
    // not merely that one is.
    auto all = [](const Ref<SceneObject>& one, const Array<Ref<SceneObject>>& wheels, bool on) {
      bool ok = one->activeSelf() == on;
      for (const auto& w : wheels) ok = ok && w->activeSelf() == on;
      return ok;
    };
    // The template shows look 1: transparent body and wheels.
    EXPECT_TRUE(all(looks.cartrans, looks.wheelstrans, true));
    EXPECT_TRUE(all(looks.carop, looks.whelsop, false));
    // An empty wheel array would let the loop in `all` pass without checking a wheel, so the
    // counts are pinned.
    ASSERT_EQ(looks.whelsop.length(), 4);
    ASSERT_EQ(looks.wheelstrans.length(), 4);
    struct Look {
      int state;
      bool opaque, transparent;
    };
    // From look 1 the presses give 2, 3 and then 1 again, so the last step covers the wrap.
    for (Look l : {Look{2, false, false}, Look{3, true, false}, Look{1, false, true}}) {
      level.app.on<Button>("lookbutton").press();
      EXPECT_EQ(looks.state, l.state);
      EXPECT_TRUE(all(looks.carop, looks.whelsop, l.opaque)) << stored << " " << l.state;
      EXPECT_TRUE(all(looks.cartrans, looks.wheelstrans, l.transparent)) << stored << " " << l.state;
    }
    EXPECT_EQ(level.app.h.errors(), 0) << level.app.h.allLog();
  }
}

TEST(Level, HomeHidesTheCarsControlsAndLoadsTheMenuWhileTheNeedleTurns) {
  Level level(0);
  SceneObject& controls = level.manager->carmanager->disables.get();
  level.manager->home();
  EXPECT_FALSE(controls.activeSelf());
  EXPECT_TRUE(level.loadingscreen->activeSelf());
  EXPECT_TRUE(level.scenery->activeSelf());  // the scene's own value was replaced by the car's
  std::vector<float> seen;
  // The limit of 30 frames makes a load that never finishes fail the assertion below instead of
  // hanging the test.
  while (level.app.h.engine.sceneLoading().activeSceneIndex() != 0 && seen.size() < 30) {
    // Read before the frame runs, since the needle is compared with the progress its update saw,
    // not with a value the load reaches afterwards.
    const float progress = level.manager->loadingOperation->progress;
    level.app.h.frames(1);
    // Once the menu is active the level's needle must not be touched, so this exit comes before
    // the rotation check.
    if (level.app.h.engine.sceneLoading().activeSceneIndex() == 0) break;
    seen.push_back(progress);
    // Progress 0.5, for example, puts the needle at -125 degrees.
    EXPECT_LT(angleBetween(level.needle->node().rotation(), Quat::euler(0, 0, -250.0f * progress)), 0.01f);
  }
  ASSERT_EQ(level.app.h.engine.sceneLoading().activeSceneIndex(), 0);
  ASSERT_GE(seen.size(), 2u);
  // Without some progress above zero, the loop would only have compared a needle at rest with an
  // angle of zero.
  EXPECT_GT(seen.back(), 0.0f);
  level.app.h.frames(1);
  EXPECT_TRUE(level.app.h.engine.find("menu").valid());
}

}  // namespace
}  // namespace cm
