// The engine unit's on-screen operations, which work without running a frame.
#include <gtest/gtest.h>

#include <string>

#include "drivetrain/car2/ecut2.h"
#include "support/feedback_builder.h"

namespace cm {
namespace {

// Wires a unit to the few parts its controls touch. The tests call the operations directly and
// never run a frame, so each result must be there when the call returns.
struct ControlsFixture {
  test::Headless h;
  ecut2* unit = nullptr;
  audiosystem* board = nullptr;
  Text* label = nullptr;
  clutchmove* plate = nullptr;
  gearboxscript* box = nullptr;
  SceneObject* cams[3] = {};

  ControlsFixture() {
    SceneObject& car = h.object("car");
    board = &test::addSoundBoard(h, car);
    label = &h.object("gear label").addComponent<Text>();
    plate = &h.object("plate").addComponent<clutchmove>();
    box = &h.object("gearbox").addComponent<gearboxscript>();
    for (int i = 0; i < 5; ++i) box->downgears.push_back(Ref<SetRotationByRPM>());
    unit = &car.addComponent<ecut2>();
    unit->audiosystem = *board;
    unit->geardisp = *label;
    unit->clutch = *plate;
    unit->gearbox = *box;
    for (int i = 0; i < 3; ++i) {
      cams[i] = &h.object("camera " + std::to_string(i));
      // Camera 0 is the active one, which matches the unit's starting index: the first change goes
      // to 1.
      cams[i]->setActive(i == 0);
      unit->cameras.push_back(*cams[i]);
    }
    unit->clutchingaged = true;
  }
  bool playing(const Ref<AudioSource>& s) const { return s->isPlaying(); }
};

TEST(Car2Controls, FreshUnitIsInFirstUntilTheStartKeyPutsItInNeutral) {
  ControlsFixture f;
  EXPECT_EQ(f.unit->gear, 1);
  f.unit->startengine(true);
  EXPECT_EQ(f.unit->gear, 0);
  EXPECT_EQ(f.label->text, "0");  // plain digits, not "N"
  EXPECT_TRUE(f.unit->ignition);
  EXPECT_TRUE(f.unit->self);
  // The delay is stored as a point in time, not a duration. No frame runs between the call and the
  // check, so the clock still reads the same.
  EXPECT_FLOAT_EQ(f.unit->stardelay, f.h.engine.time().time + 4);

  // Released before the engine runs: the starter stops, the ignition stays on.
  f.unit->startengine(false);
  EXPECT_FALSE(f.unit->self);
  EXPECT_TRUE(f.unit->ignition);
}

// On a running engine the same key press switches off, and it leaves the gear alone where a start
// would reset it to neutral.
TEST(Car2Controls, StartKeyWhileRunningTurnsTheIgnitionOff) {
  ControlsFixture f;
  f.unit->start = true;
  f.unit->ignition = true;
  f.unit->gear = 3;
  f.unit->startengine(true);
  EXPECT_FALSE(f.unit->ignition);
  EXPECT_EQ(f.unit->gear, 3);
  EXPECT_TRUE(f.playing(f.board->engineoff));
}

// A grind takes both an engaged clutch and a running engine; without either one the shift is
// quiet. At the top gear and at reverse the call changes no gear and makes no sound.
TEST(Car2Controls, ShiftingGearsSoundsAndLabels) {
  struct Case {
    const char* what;
    int from;
    bool up, clutchEngaged, running;
    int to;
    const char* label;
    bool shift, grind;
  };
  const Case cases[] = {
      {"up without the clutch, running", 0, true, true, true, 1, "D1", true, true},
      {"up with the clutch pressed", 2, true, false, true, 3, "D3", true, false},
      {"up with the engine off", 4, true, true, false, 5, "D5", true, false},
      {"up at the top gear", 5, true, true, true, 5, "D5", false, false},
      {"down into neutral", 1, false, false, true, 0, "N", true, false},
      {"down into reverse", 0, false, true, true, -1, "R-1", true, true},
      {"down at reverse", -1, false, true, true, -1, "R-1", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ControlsFixture f;
    f.unit->gear = c.from;
    f.unit->start = c.running;
    f.unit->clutchcon(c.clutchEngaged);
    // The placeholder shows that the label is written again even when the gear stays where it is.
    f.label->text = "?";
    if (c.up)
      f.unit->gearup();
    else
      f.unit->geardown();
    EXPECT_EQ(f.unit->gear, c.to);
    EXPECT_EQ(f.label->text, c.label);
    EXPECT_EQ(f.playing(f.board->shift), c.shift);
    EXPECT_EQ(f.playing(f.board->grind), c.grind);
  }
}

// One call has to keep the unit's flag and the plate's flag equal, as the stall rules read the one
// and the plate's movement the other.
TEST(Car2Controls, ClutchControlMovesThePlateFlag) {
  ControlsFixture f;
  f.unit->clutchcon(false);
  EXPECT_FALSE(f.unit->clutchingaged);
  EXPECT_FALSE(f.plate->ingage);
  f.unit->clutchcon(true);
  EXPECT_TRUE(f.unit->clutchingaged);
  EXPECT_TRUE(f.plate->ingage);
}

TEST(Car2Controls, CameraButtonCyclesThroughTheRigs) {
  ControlsFixture f;
  for (int expected : {1, 2, 0, 1}) {
    f.unit->changecamera();
    EXPECT_EQ(f.unit->curentcam, expected);
    // Exactly one rig may be active after each step, including the wrap from 2 back to 0.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.cams[i]->activeSelf(), i == expected);
  }
}

}  // namespace
}  // namespace cm
