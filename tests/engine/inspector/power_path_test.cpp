// The power path lights the parts that carry the engine's torque: the whole
// chain in gear, up to the gearbox input in neutral, the engine side alone
// with the clutch open, nothing with the engine off.
#include "engine/inspector/power_path.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/files/scene_file.h"
#include "engine/program/program.h"
#include "platform/input.h"
#include "support/car1_drive.h"
#include "support/car2_template.h"

namespace cm {
namespace {

using Names = std::set<std::string>;

Names lit(Engine& engine) {
  Names out;
  for (const Ref<SceneObject>& o : powerPath(engine.scene())) out.insert(o->name());
  return out;
}

Names operator+(Names a, const Names& b) {
  a.insert(b.begin(), b.end());
  return a;
}

struct Case {
  int gear;
  bool clutchClosed;
  Names expected;
};

// Sets each case's gear and clutch on the car and compares the lit parts.
template <size_t N, class SetDrive>
void expectPaths(Engine& engine, const Case (&cases)[N], SetDrive setDrive) {
  for (const Case& c : cases) {
    SCOPED_TRACE("gear " + std::to_string(c.gear) + (c.clutchClosed ? " clutch closed" : " clutch open"));
    setDrive(c.gear, c.clutchClosed);
    EXPECT_EQ(lit(engine), c.expected);
  }
}

TEST(PowerPath, Car1FollowsGearAndClutch) {
  test::Car1Drive car;
  const Names engine{"crank", "engpart0", "engpart1", "engpart2", "engpart3", "flywheel", "presureplate"};
  const Names input = engine + Names{"inputshaft", "uppershaft"};
  const Names output{"downshaft",    "transshaft", "pinion",   "finalinput",  "diffcase",   "rightsidegear",
                     "leftsidegear", "rightaxle",  "leftaxle", "wheelmeshRL", "wheelmeshRR"};
  const Case cases[] = {
      {1, true, input + output + Names{"upgear4", "dogset1"}},
      {3, true, input + output + Names{"upgear2", "dogset2"}},
      {-1, true, input + output + Names{"idealgear", "dogset3"}},
      {0, true, input},
      {3, false, engine},
  };
  car.unit->start = true;
  expectPaths(car.h.engine, cases, [&](int gear, bool closed) {
    car.unit->gear = gear;
    car.pedal->ingage = closed;
  });
  car.unit->start = false;
  EXPECT_TRUE(lit(car.h.engine).empty()) << "no engine torque with the engine off";
}

TEST(PowerPath, Car2FollowsGearAndClutch) {
  test::Headless h;
  test::Car2 car(h);
  const Names engine{"crank", "flywheel", "pressureplate"};
  const Names input = engine + Names{"clutchplate", "uppershaft"};
  const Names output{"lowershaft", "propshaft", "differential", "axle", "wheelmodelRL", "wheelmodelRR"};
  const Case cases[] = {
      {1, true, input + output + Names{"maingear1", "laygear1", "dogset1"}},
      {3, true, input + output + Names{"maingear3", "laygear3", "dogset2"}},
      {-1, true, input + output + Names{"idler", "reversegear", "dogset3"}},
      {0, true, input},
      {3, false, engine},
  };
  car.unit->start = true;
  expectPaths(h.engine, cases, [&](int gear, bool closed) {
    car.unit->gear = gear;
    car.unit->clutchingaged = closed;
  });
}

// The showcase chassis have no engine: the selected one's drive lights up
// from its gearbox to the rear wheels while the throttle is open.
TEST(PowerPath, ShowcaseChassisLightsItsDriveUnderThrottle) {
  test::Headless h;
  setUpEngine(h.engine, ProgramOptions{});
  ASSERT_TRUE(loadSceneFile(h.engine, CARMECH_CONTENT_DIR "/scenes/showcase.json"));
  h.seconds(0.5f);
  EXPECT_TRUE(lit(h.engine).empty()) << "no throttle";
  h.engine.input().axes["Vertical"] = 1;
  h.seconds(0.5f);
  EXPECT_EQ(lit(h.engine), (Names{"Gearbox", "Propeller shaft", "Crown wheel", "Differential",
                                  "Half shaft RL", "Half shaft RR", "Tyre model RL", "Tyre model RR"}));
}

}  // namespace
}  // namespace cm
