#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/mixed_audio_source.h"
#include "support/headless.h"

namespace cm {
namespace {

constexpr int kRate = AudioMixer::kSampleRate;

int ms(float milliseconds) {
  return static_cast<int>(milliseconds * kRate / 1000);
}

float maxStep(const std::vector<float>& v) {
  float m = 0;
  for (size_t i = 1; i < v.size(); ++i) m = std::max(m, std::fabs(v[i] - v[i - 1]));
  return m;
}

float rms(const std::vector<float>& v) {
  float s = 0;
  for (float x : v) s += x * x;
  return v.empty() ? 0 : std::sqrt(s / v.size());
}

// Magnitude of the Hann-windowed spectrum of `v` at `hz`; the oscillator is a
// rotating phasor, so the scan needs no sine per sample.
float magnitudeAt(const std::vector<float>& v, float hz) {
  const float w = 2 * kPi * hz / kRate;
  const float c = std::cos(w), s = std::sin(w);
  float pr = 1, pi = 0, re = 0, im = 0;
  const float n = static_cast<float>(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    const float hann = 0.5f - 0.5f * std::cos(2 * kPi * i / n);
    re += v[i] * hann * pr;
    im += v[i] * hann * pi;
    const float nr = pr * c - pi * s;
    pi = pr * s + pi * c;
    pr = nr;
  }
  return std::sqrt(re * re + im * im);
}

// The strongest frequency between lo and hi: a 1 Hz scan, then a fine one around its peak.
float dominantHz(const std::vector<float>& v, float lo, float hi) {
  auto best = [&](float from, float to, float step) {
    float bestHz = from, bestMag = -1;
    for (float f = from; f <= to; f += step)
      if (float m = magnitudeAt(v, f); m > bestMag) bestMag = m, bestHz = f;
    return bestHz;
  };
  const float coarse = best(lo, hi, 1.0f);
  return best(coarse - 1.5f, coarse + 1.5f, 0.02f);
}

class Mixer : public ::testing::Test {
 protected:
  MixedAudioSource& source(const std::string& recipe, bool loop = true) {
    auto& s = h.object(recipe).addComponent<MixedAudioSource>();
    s.clip = recipe;
    s.loop = loop;
    return s;
  }
  AudioMixer& mixer() { return *h.engine.scene().system<AudioMixer>(); }
  void append(std::vector<float>& out, int frames) {
    auto block = mixer().render(frames);
    out.insert(out.end(), block.begin(), block.end());
  }

  test::Headless h;
};

TEST_F(Mixer, EngineToneRisesWithPitch) {
  auto& engine = source("engine");
  engine.play();
  float hz[2];
  const float pitches[2] = {0.6f, 3.5f};
  for (int i = 0; i < 2; ++i) {
    engine.pitch = pitches[i];
    mixer().render(ms(50));  // settle after the pitch change
    auto pcm = mixer().render(kRate / 2);
    ASSERT_GT(rms(pcm), 0.05f);
    hz[i] = dominantHz(pcm, 20, 1000);
  }
  EXPECT_NEAR(hz[1] / hz[0], 3.5f / 0.6f, 0.02f * 3.5f / 0.6f) << hz[0] << " Hz -> " << hz[1] << " Hz";
  EXPECT_NEAR(hz[0], 0.6f * kEngineClipFundamentalHz, 1.0f);
}

TEST_F(Mixer, StoppedAndUnplayedSourcesAreSilent) {
  auto& engine = source("engine");
  source("skid");  // never played
  engine.play();
  EXPECT_GT(rms(mixer().render(ms(100))), 0.05f);
  engine.stop();
  EXPECT_FALSE(engine.isPlaying());
  mixer().render(ms(AudioMixer::kFadeOutFrames * 1000.0f / kRate));
  const auto after = mixer().render(ms(100));
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float x) { return x == 0; }));
  EXPECT_EQ(mixer().voiceCount(), 0);
}

TEST_F(Mixer, StartsStopsRestartsAndVolumeChangesDoNotClick) {
  auto& engine = source("engine");
  std::vector<float> steady;
  engine.play();
  append(steady, ms(200));
  const float natural = maxStep(steady);
  engine.stop();
  mixer().render(ms(20));

  std::vector<float> pcm;
  append(pcm, ms(10));
  engine.play();
  append(pcm, ms(37));
  engine.stop();
  append(pcm, ms(20));
  engine.play();
  append(pcm, ms(23));
  engine.play();  // restart while playing
  append(pcm, ms(31));
  engine.volume = 0.1f;
  append(pcm, ms(17));
  engine.volume = 1;
  append(pcm, ms(29));
  engine.stop();
  append(pcm, ms(20));
  // A hard cut of this tone would step by up to its peak (0.6).
  EXPECT_LT(maxStep(pcm), std::max(1.5f * natural, 0.02f)) << "steady step " << natural;
  EXPECT_LT(natural, 0.1f);
}

// A clip that starts and ends away from zero (a slow rise from 0.5 to 0.74),
// played once at half speed: the voice rises over the 2 ms fade-in and falls
// over the last 5 ms instead of jumping, so neither end ticks, and through the
// fades too it reads the clip between its samples.
TEST_F(Mixer, AClipAwayFromZeroAtBothEndsFadesInAndOut) {
  constexpr float kStart = 0.5f, kRise = 5e-5f;  // per clip sample
  Clip ramp{"ramp", {}};
  for (int k = 0; k < ms(100); ++k) ramp.samples.push_back(kStart + kRise * static_cast<float>(k));
  auto& s = source("shift", false);
  s.pitch = 0.5f;
  mixer().start(s, ramp);
  const auto pcm = mixer().render(ms(220));
  for (int i = 0; i < AudioMixer::kFadeInFrames; ++i) {
    const float fade = static_cast<float>(i + 1) / AudioMixer::kFadeInFrames;
    ASSERT_NEAR(pcm[i], (kStart + kRise * 0.5f * static_cast<float>(i)) * fade, 1e-6f) << "sample " << i;
  }
  EXPECT_LE(maxStep(pcm), 1.1f * 0.75f / AudioMixer::kFadeInFrames);
  EXPECT_EQ(pcm.back(), 0);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(Mixer, OneShotEndsOnItsOwn) {
  auto& shift = source("shift", false);
  shift.play();
  EXPECT_TRUE(shift.isPlaying());
  mixer().render(ms(200));
  EXPECT_FALSE(shift.isPlaying());
  EXPECT_EQ(mixer().voiceCount(), 0);
}

// A sound restarted faster than its fade-outs end (a shift played every frame)
// leaves fading voices behind; they stay bounded, and the newest still plays.
TEST_F(Mixer, RapidRestartsKeepTheVoicesBounded) {
  auto& shift = source("shift", false);
  for (int i = 0; i < 500; ++i) shift.play();
  EXPECT_LE(mixer().voiceCount(), AudioMixer::kMaxVoices);
  EXPECT_TRUE(shift.isPlaying());
  EXPECT_GT(rms(mixer().render(ms(20))), 0.01f);
}

TEST_F(Mixer, BadPitchAndVolumeStayFinite) {
  auto& engine = source("engine");
  engine.play();
  for (float bad : {-2.0f, NAN, INFINITY, 1e9f}) {
    engine.pitch = bad;
    engine.volume = bad;
    auto pcm = mixer().render(ms(10));
    EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](float x) {
      return std::isfinite(x) && std::fabs(x) <= 1;
    })) << bad;
  }
}

TEST_F(Mixer, UnknownRecipeIsReportedOnceAndStaysSilent) {
  auto& s = source("warp drive");
  s.play();
  s.play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(h.errors(), 1);
  EXPECT_NE(h.allLog().find("unknown clip recipe 'warp drive'"), std::string::npos) << h.allLog();
  const auto pcm = mixer().render(ms(10));
  EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](float x) { return x == 0; }));
}

TEST_F(Mixer, TheLoopRendersEachFramesRealDuration) {
  auto& engine = source("engine");
  engine.play();
  h.engine.time().timeScale = 0.25f;  // sound keeps real time
  h.frames(1, 0.02f);
  EXPECT_EQ(mixer().lastFrame().size(), 960u);
  EXPECT_GT(rms(mixer().lastFrame()), 0.05f);
  EXPECT_NEAR(engine.playbackTime(), 0.02f, 1e-4f);
  h.frames(3, 1.0f / 60);  // 800 samples a frame
  EXPECT_EQ(mixer().lastFrame().size(), 800u);
}

// A frame of absurd real length used to overflow the sample count's cast or
// allocate gigabytes; it now renders a second of sound and drops the rest.
TEST_F(Mixer, AHugeFrameRendersAtMostOneSecond) {
  source("engine").play();
  for (float dt : {40000.0f, 1e38f, std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(dt);
    h.frames(1, dt);
    EXPECT_EQ(mixer().lastFrame().size(), static_cast<size_t>(kRate));
  }
  h.frames(1, 0.02f);
  EXPECT_EQ(mixer().lastFrame().size(), 960u);
}

TEST(ClipRecipes, EveryRecipeIsAudibleBoundedAndJoinsCleanly) {
  const std::vector<std::string> expected = {"backfire", "brakes", "engine",  "engineoff",    "grind",
                                             "shift",    "skid",   "starter", "starterrunout"};
  EXPECT_EQ(clipRecipes(), expected);
  for (const auto& name : clipRecipes()) {
    const Clip* c = findClip(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(findClip(name), c) << name << " is synthesised once";
    const auto& v = c->samples;
    ASSERT_GT(v.size(), 1000u) << name;
    EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](float x) {
      return std::isfinite(x) && std::fabs(x) <= 1;
    })) << name;
    EXPECT_GT(rms(v), 0.01f) << name;
    const float step = maxStep(v);
    if (c->seamlessLoop)
      EXPECT_LE(std::fabs(v.front() - v.back()), step) << name << " loop seam";
    else
      EXPECT_LT(std::fabs(v.back()), 1e-3f) << name << " ends at rest";
  }
  EXPECT_EQ(findClip("nothing"), nullptr);
}

}  // namespace
}  // namespace cm
