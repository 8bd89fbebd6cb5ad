/*
 * Drives a sound board by direct calls and checks what its audio sources do: an engine pitch that
 * follows a reading, sounds held on and off, and event sounds that start over. The pitch depends
 * on the time step, so tests that look at it set the step first. Frames run only where playback
 * has to advance or the loop has to catch an error.
 */
#include "feedback/audiosystem.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/feedback_builder.h"

namespace cm {
namespace {

class SoundBoard : public ::testing::Test {
 protected:
  void setStep(float dt) { h.engine.time().deltaTime = dt; }
  // The cast is to a reference, so a source of another type throws instead of giving a wrong
  // playhead.
  static float playhead(Ref<AudioSource>& s) { return dynamic_cast<MixedAudioSource&>(*s).playbackTime(); }

  // The engine comes first because members are built in order and the two references below are
  // made from it.
  test::Headless h;
  SceneObject& car = h.object("car");
  audiosystem& board = test::addSoundBoard(h, car);
};

TEST_F(SoundBoard, EnginePitchAimsAtTheReadingOverTwentyWithinLimits) {
  // Pitch is reading / 20 held to 0.6 to 3.5: 50 gives 2.5, while 12 sits right on the lower limit
  // and 70 on the upper.
  struct Case {
    float speed, pitch;
  } cases[] = {{-30, 0.6f}, {0, 0.6f}, {12, 0.6f}, {20, 1.0f}, {50, 2.5f}, {70, 3.5f}, {300, 3.5f}};
  setStep(0.2f);  // 5 × dt = 1: the whole way in one call
  for (const auto& c : cases) {
    board.enginesound(c.speed, true);
    EXPECT_FLOAT_EQ(board.enginedamper, c.pitch) << "speed " << c.speed;
    EXPECT_FLOAT_EQ(board.engine->pitch, c.pitch) << "speed " << c.speed;
  }
}

TEST_F(SoundBoard, EnginePitchEasesUpFromZero) {
  setStep(0.02f);  // 10 % of the way per call
  board.enginesound(0, true);
  EXPECT_FLOAT_EQ(board.enginedamper, 0.06f);
  // The second call covers a tenth of what is left: 0.06 + 0.1 × (0.6 - 0.06) = 0.114.
  board.enginesound(0, true);
  EXPECT_FLOAT_EQ(board.enginedamper, 0.114f);
}

TEST_F(SoundBoard, StoppingTheEngineStillMovesItsPitch) {
  setStep(0.2f);
  // The pitch goes to 40 / 20 = 2 though the source is silent, so a later start has the right
  // pitch at once.
  board.enginesound(40, false);
  EXPECT_FLOAT_EQ(board.engine->pitch, 2.0f);
  EXPECT_FALSE(board.engine->isPlaying());
  board.enginesound(40, true);
  EXPECT_TRUE(board.engine->isPlaying());
  EXPECT_FLOAT_EQ(board.engine->pitch, 2.0f);
  board.enginesound(40, false);
  EXPECT_FALSE(board.engine->isPlaying());
}

TEST_F(SoundBoard, HeldSoundsKeepRunningEventSoundsRestart) {
  struct Case {
    const char* name;
    std::function<void(audiosystem&)> call;
    Ref<AudioSource> audiosystem::*source;
    bool restarts;
  } cases[] = {
      {"enginesound", [](audiosystem& b) { b.enginesound(30, true); }, &audiosystem::engine, false},
      {"selfsound", [](audiosystem& b) { b.selfsound(true); }, &audiosystem::self, false},
      {"skidsound", [](audiosystem& b) { b.skidsound(true); }, &audiosystem::skid, false},
      {"brakessound", [](audiosystem& b) { b.brakessound(true); }, &audiosystem::brakes, false},
      {"engineoffsound", [](audiosystem& b) { b.engineoffsound(); }, &audiosystem::engineoff, false},
      {"selfslipsound", [](audiosystem& b) { b.selfslipsound(); }, &audiosystem::selfslip, false},
      {"grindsound", [](audiosystem& b) { b.grindsound(); }, &audiosystem::grind, true},
      {"crackersound", [](audiosystem& b) { b.crackersound(); }, &audiosystem::crackers, true},
      {"shiftsound", [](audiosystem& b) { b.shiftsound(); }, &audiosystem::shift, true},
      {"direct play on shift", [](audiosystem& b) { b.shift->play(); }, &audiosystem::shift, true},
  };
  for (auto& c : cases) {
    Ref<AudioSource>& source = board.*c.source;
    setStep(0.2f);  // lets the engine pitch reach its target at once
    c.call(board);
    h.frames(1, 0.02f);
    const float before = playhead(source);
    // A restart shows as a playhead of 0, so the sound must first have moved off 0 or the two
    // outcomes would look alike.
    ASSERT_GT(before, 0.015f) << c.name;
    setStep(0.2f);
    c.call(board);
    EXPECT_TRUE(source->isPlaying()) << c.name;
    EXPECT_FLOAT_EQ(playhead(source), c.restarts ? 0 : before) << c.name;
    source->stop();
  }
}

TEST_F(SoundBoard, HeldSoundsStopOnFalse) {
  struct Case {
    const char* name;
    std::function<void(audiosystem&, bool)> hold;
    Ref<AudioSource>& source;
  } cases[] = {
      {"selfsound", [](audiosystem& b, bool on) { b.selfsound(on); }, board.self},
      {"skidsound", [](audiosystem& b, bool on) { b.skidsound(on); }, board.skid},
      {"brakessound", [](audiosystem& b, bool on) { b.brakessound(on); }, board.brakes},
  };
  for (const auto& c : cases) {
    c.hold(board, true);
    EXPECT_TRUE(c.source->isPlaying()) << c.name;
    c.hold(board, false);
    EXPECT_FALSE(c.source->isPlaying()) << c.name;
    c.hold(board, false);
    EXPECT_FALSE(c.source->isPlaying()) << c.name;
  }
}

TEST_F(SoundBoard, MissingSourceIsReportedByTheLoop) {
  struct Driver : Component {
    Ref<audiosystem> board;
    void onFrame() override { board->skidsound(true); }
  };
  // The call is made from a component's frame hook so that the loop catches the failure, counts it
  // once and logs the field's name.
  board.skid = nullptr;
  h.object("fx").addComponent<Driver>().board = board;
  h.frames(1);
  EXPECT_EQ(h.errors(), 1);
  EXPECT_NE(h.allLog().find("skid"), std::string::npos) << h.allLog();
}

}  // namespace
}  // namespace cm
