// The engine control unit's controls that need no physics: gear changes with
// their label and sounds, the ignition key on a stopped engine, and the
// camera cycle.
#include <gtest/gtest.h>

#include "drivetrain/car1/clutch.h"
#include "drivetrain/car1/ecu.h"
#include "feedback/audiosystem.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "support/headless.h"

namespace cm {
namespace {

// Wires a control unit, a clutch and a sound set by hand on one object, with just the references
// these tests use. No frames are run, so what a test sees is the immediate effect of its own
// calls, not of a physics step. The pointers are borrowed from the scene in h.
class EcuControls : public ::testing::Test {
 protected:
  EcuControls() {
    SceneObject& car = h.object("car");
    unit = &car.addComponent<ecu>();
    pedal = &car.addComponent<clutch>();
    sounds = &car.addComponent<audiosystem>();
    label = &h.object("gear label").addComponent<Text>();
    sounds->shift = source("shift");
    sounds->grind = source("grind");
    sounds->engineoff = source("engineoff");
    unit->clutch = *pedal;
    unit->audiosystem = *sounds;
    unit->geardisp = *label;
  }

  // Gives each sound a source on its own object, so that one can be checked for playing while
  // another is silent.
  AudioSource& source(const std::string& clip) {
    auto& s = h.add<AudioSource>(h.object(clip), "AudioSource");
    s.clip = clip;
    return s;
  }

  test::Headless h;
  ecu* unit = nullptr;
  clutch* pedal = nullptr;
  audiosystem* sounds = nullptr;
  Text* label = nullptr;
};

// The shift sound needs a gear that really changed; the grind also needs a running engine and a
// closed clutch. At the ends of the range, -1 and 4, the gear stays put but the label is still
// written.
TEST_F(EcuControls, GearChangesSetGearLabelAndSounds) {
  struct Case {
    int from;
    bool up;
    bool running;
    bool clutchClosed;
    int gear;
    const char* label;
    bool shift;
    bool grind;
  };
  const Case cases[] = {
      {0, true, true, true, 1, "D1", true, true},        // closed clutch, running: grinds
      {0, true, true, false, 1, "D1", true, false},      // clutch open: shift only
      {0, true, false, true, 1, "D1", true, false},      // engine off: shift only
      {3, true, true, false, 4, "D4", true, false},      //
      {4, true, true, true, 4, "D4", false, false},      // top gear: label only, silent
      {1, false, true, false, 0, "N", true, false},      //
      {0, false, true, true, -1, "R-1", true, true},     // reverse reads R-1
      {-1, false, true, true, -1, "R-1", false, false},  // lowest gear: label only, silent
  };
  for (const Case& c : cases) {
    unit->gear = c.from;
    unit->start = c.running;
    pedal->ingagecon(c.clutchClosed);
    // The sources are shared by the cases, so a sound left playing by the previous one would pass
    // for a sound of this change.
    sounds->shift->stop();
    sounds->grind->stop();
    // A placeholder no gear produces. Without it, a change refused in top gear could pass on a
    // label left from an earlier case.
    label->text = "?";
    if (c.up)
      unit->gearup();
    else
      unit->geardown();
    SCOPED_TRACE(testing::Message() << "from " << c.from << (c.up ? " up" : " down"));
    EXPECT_EQ(unit->gear, c.gear);
    EXPECT_EQ(label->text, c.label);
    EXPECT_EQ(sounds->shift->isPlaying(), c.shift);
    EXPECT_EQ(sounds->grind->isPlaying(), c.grind);
  }
}

// The clutch is deliberately not touched here, since ingagecon would hide the state it starts in.
TEST_F(EcuControls, AFreshClutchIsClosedSoTheFirstChangeGrinds) {
  unit->start = true;
  unit->gearup();
  EXPECT_TRUE(sounds->grind->isPlaying());
}

TEST_F(EcuControls, IgnitionOnAStoppedEngineResetsGearAndShowsPlainDigits) {
  unit->gear = 3;
  const float now = 12.5f;
  // The clock is set directly rather than run, so the starter's delay must come out at 12.5 + 2 =
  // 14.5, an absolute time and not a duration.
  h.engine.time().time = now;
  unit->startengine(true);
  EXPECT_EQ(unit->gear, 0);
  // The ignition writes the bare digit, unlike a shift into neutral, which shows N.
  EXPECT_EQ(label->text, "0");
  EXPECT_FALSE(sounds->shift->isPlaying());
  EXPECT_TRUE(unit->ignitionOn());
  EXPECT_TRUE(unit->self);
  EXPECT_FLOAT_EQ(unit->starterDelay(), now + 2);

  // Releasing the key stops cranking but keeps the ignition on.
  unit->startengine(false);
  EXPECT_FALSE(unit->self);
  EXPECT_TRUE(unit->ignitionOn());
}

TEST_F(EcuControls, IgnitionOnARunningEngineOnlySwitchesOffWithTheEngineOffSound) {
  // Turns the ignition on without cranking. Otherwise the check that it is off at the end could
  // pass without the key having done anything.
  unit->startengine(false);
  unit->start = true;
  unit->gear = 2;
  unit->startengine(true);
  EXPECT_FALSE(unit->ignitionOn());
  EXPECT_TRUE(sounds->engineoff->isPlaying());
  // The gear is reset only when the key is turned on a stopped engine, so second gear survives
  // switching off.
  EXPECT_EQ(unit->gear, 2);
  EXPECT_TRUE(unit->start);  // the next physics step stops it
}

TEST_F(EcuControls, ChangeCameraLeavesExactlyTheNextOneActive) {
  for (int i = 0; i < 3; ++i) unit->cameras.push_back(h.object("camera " + std::to_string(i)));
  // Camera 0 is current at first, so the first change goes to 1; the third wraps from 2 back to 0.
  const int expected[] = {1, 2, 0, 1};
  for (int want : expected) {
    unit->changecamera();
    EXPECT_EQ(unit->currentCamera(), want);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(unit->cameras[i]->activeSelf(), i == want) << "camera " << i;
  }
}

}  // namespace
}  // namespace cm
