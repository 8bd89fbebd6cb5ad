// Procedural synthesis of the car's sounds. Every recipe is deterministic
// (its own fixed noise seed), so a clip sounds the same on every run.
//
// A drive builds every clip as it first plays, some 8 seconds of sound in
// all, so the sample loop is kept cheap: generators are inlined into it
// (no call through a function object per sample), sines come from a table,
// a series of harmonics from a table of its own, and decays as running
// products.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>

#include "engine/audio/clip.h"

namespace cm {

namespace {

constexpr float kRate = static_cast<float>(kAudioSampleRate);
constexpr float kTwoPi = 6.28318530718f;
constexpr int kLoopOverlap = 480;  // 10 ms cross-fade that joins a loop's end to its start

int frames(float seconds) {
  return static_cast<int>(seconds * kRate);
}

// One period of a waveform, sampled at kSize points and read with linear
// interpolation: for a sine within 4e-7 of the library's, far below a 16-bit
// sample step. The position in the table is reckoned in double, so that large
// phases keep their fraction.
class WaveTable {
 public:
  static constexpr int kSize = 4096;

  // The sine itself.
  WaveTable() {
    for (int i = 0; i <= kSize; ++i)
      values_[i] = static_cast<float>(std::sin(2 * std::numbers::pi * i / kSize));
  }
  // A harmonic series, amplitudes[k - 1] × sin(k x), built from the sine's
  // own entries (sin(k x) at entry i is the sine's entry k i, wrapped).
  WaveTable(const WaveTable& sine, std::initializer_list<float> amplitudes) {
    for (int i = 0; i <= kSize; ++i) {
      float sum = 0;
      int k = 1;
      for (float a : amplitudes) sum += a * sine.values_[(k++ * i) & (kSize - 1)];
      values_[i] = sum;
    }
  }

  float operator()(float radians) const {
    const double position = radians * (kSize / (2 * std::numbers::pi));
    int64_t whole = static_cast<int64_t>(position);  // a conversion, cheaper than floor
    if (static_cast<double>(whole) > position) --whole;
    const float frac = static_cast<float>(position - static_cast<double>(whole));
    // The period is a power of two, so the mask wraps negative indices too.
    const int i = static_cast<int>(whole & (kSize - 1));
    return values_[i] + (values_[i + 1] - values_[i]) * frac;
  }

 private:
  std::array<float, kSize + 1> values_;
};

const WaveTable& sineTable() {
  static const WaveTable table;
  return table;
}

// Deterministic white noise in [-1, 1].
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

// Band-pass biquad with 0 dB gain at its centre frequency.
class BandPass {
 public:
  BandPass(float centreHz, float q) {
    const float w0 = kTwoPi * centreHz / kRate;
    const float alpha = std::sin(w0) / (2 * q);
    const float a0 = 1 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2 * std::cos(w0) / a0;
    a2_ = (1 - alpha) / a0;
  }
  float process(float x) {
    const float y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  float b0_, b2_, a1_, a2_;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// An oscillator whose frequency may change every sample (sweeps, vibrato).
class Phase {
 public:
  float advance(float hz) {
    const float now = phase_;
    phase_ += kTwoPi * hz / kRate;
    if (phase_ >= kTwoPi) phase_ -= kTwoPi;
    return now;
  }

 private:
  float phase_ = 0;
};

// The harmonic series amplitudes[k - 1] × sin(k × phase), as a table.
WaveTable harmonics(std::initializer_list<float> amplitudes) {
  return WaveTable(sineTable(), amplitudes);
}

float squared(float x) {
  return x * x;
}

float decay(float t, float tau) {
  return t < 0 ? 0 : std::exp(-t / tau);
}

// exp(−(t − onset) / tau) at t = 0, 1/rate, 2/rate, …, one sample a call, and
// 0 before the onset: a running product in double, one multiply a sample.
class Decay {
 public:
  explicit Decay(float tau, float onset = 0)
      : tau_(tau), onset_(onset), step_(std::exp(-1.0 / (static_cast<double>(kRate) * tau))) {}
  float next() {
    if (!started_) {
      const float t = static_cast<float>(sample_++) / kRate;
      if (t - onset_ < 0) return 0;
      started_ = true;
      value_ = std::exp(-static_cast<double>(t - onset_) / tau_);
    }
    const float v = static_cast<float>(value_);
    value_ *= step_;
    return v;
  }

 private:
  float tau_, onset_;
  double step_, value_ = 0;
  int sample_ = 0;
  bool started_ = false;
};

void normalise(std::vector<float>& v, float peak) {
  float m = 0;
  for (float x : v) m = std::max(m, std::fabs(x));
  if (m > 0)
    for (float& x : v) x *= peak / m;
}

// Fades the first and last samples of a one-shot clip so it starts and ends at rest.
void taper(std::vector<float>& v, float attackSeconds, float releaseSeconds) {
  const int a = std::min<int>(frames(attackSeconds), static_cast<int>(v.size()));
  const int r = std::min<int>(frames(releaseSeconds), static_cast<int>(v.size()));
  for (int i = 0; i < a; ++i) v[i] *= static_cast<float>(i) / a;
  for (int i = 0; i < r; ++i) v[v.size() - 1 - i] *= static_cast<float>(i) / r;
}

// Builds a loop of `seconds` from a generator: renders a little more, then
// cross-fades the overrun into the start, so the last sample runs on into the first.
template <class Generator>
Clip loopClip(const char* name, float seconds, float peak, Generator gen) {
  const int n = frames(seconds);
  std::vector<float> raw(n + kLoopOverlap);
  for (int i = 0; i < static_cast<int>(raw.size()); ++i) raw[i] = gen(i, i / kRate);
  Clip c{name, std::vector<float>(raw.begin(), raw.begin() + n), true};
  for (int i = 0; i < kLoopOverlap; ++i) {
    const float w = static_cast<float>(i) / kLoopOverlap;
    c.samples[i] = raw[i] * w + raw[n + i] * (1 - w);
  }
  normalise(c.samples, peak);
  return c;
}

template <class Generator>
Clip oneShot(const char* name, float seconds, float peak, float attack, float release, Generator gen) {
  Clip c{name, std::vector<float>(frames(seconds)), false};
  for (int i = 0; i < static_cast<int>(c.samples.size()); ++i) c.samples[i] = gen(i, i / kRate);
  normalise(c.samples, peak);
  taper(c.samples, attack, release);
  return c;
}

// Firing pulses on a harmonic series: a dominant fundamental, its overtones
// and the half-order rumble of a four-stroke cycle.
Clip engineTone() {
  const WaveTable& sine = sineTable();
  Noise noise(11);
  const float f0 = kEngineClipFundamentalHz;
  const float period = 1 / f0;
  const WaveTable series = harmonics({1.0f, 0.55f, 0.42f, 0.3f, 0.22f, 0.16f, 0.12f, 0.08f, 0.06f, 0.04f});
  return loopClip("engine", 1.0f, 0.6f, [=, &sine, &series](int, float t) mutable {
    const float p = kTwoPi * f0 * t;
    const float tone = series(p);
    const float rumble = 0.15f * sine(p / 2);
    const float firing = 0.08f * noise.next() * decay(std::fmod(t, period), 0.003f);
    return tone + rumble + firing;
  });
}

Clip starterWhine() {
  const WaveTable& sine = sineTable();
  Noise noise(23);
  BandPass buzz(1500, 2);
  Phase motor;
  const WaveTable series = harmonics({1.0f, 0.5f, 0.3f});
  return loopClip("starter", 1.0f, 0.45f, [=, &sine, &series](int, float t) mutable {
    // Each compression stroke slows the motor and loads it.
    const float stroke = sine(kTwoPi * 6 * t);
    const float p = motor.advance(180 * (1 + 0.08f * stroke));
    const float load = 0.6f + 0.4f * std::fabs(stroke);
    return load * series(p) + 0.15f * buzz.process(noise.next());
  });
}

Clip shiftClick() {
  Decay click(0.002f);
  Decay ring1(0.015f);
  Decay ring2(0.01f);
  Decay ring3(0.03f);
  const WaveTable& sine = sineTable();
  Noise noise(37);
  return oneShot("shift", 0.12f, 0.7f, 0.0005f, 0.005f, [=, &sine](int, float t) mutable {
    return 0.8f * noise.next() * click.next() + 0.5f * sine(kTwoPi * 1800 * t) * ring1.next() +
           0.3f * sine(kTwoPi * 3100 * t) * ring2.next() + 0.3f * sine(kTwoPi * 320 * t) * ring3.next();
  });
}

Clip gearGrind() {
  const WaveTable& sine = sineTable();
  Noise noise(41);
  BandPass rasp(1200, 3);
  return oneShot("grind", 0.6f, 0.6f, 0.01f, 0.2f, [=, &sine](int, float t) mutable {
    // Teeth clash 45 times a second; each clash rings the gear body.
    const float clash = squared(squared(std::max(0.0f, sine(kTwoPi * 45 * t))));
    const float saw = 2 * std::fmod(140 * t, 1.0f) - 1;
    const float n = noise.next();
    return rasp.process(n) * (0.3f + 0.7f * clash) * 3 + 0.15f * saw * (0.5f + 0.5f * n);
  });
}

Clip brakeSqueal() {
  const WaveTable& sine = sineTable();
  Noise noise(53);
  BandPass hiss(3000, 2);
  Phase squeal;
  return loopClip("brakes", 1.0f, 0.35f, [=, &sine](int, float t) mutable {
    const float p = squeal.advance(2400 + 15 * sine(kTwoPi * 6 * t));
    const float amp = 0.8f + 0.2f * sine(kTwoPi * 3 * t);
    return amp * (sine(p) + 0.2f * sine(2 * p)) + 0.2f * hiss.process(noise.next());
  });
}

Clip tyreSkid() {
  const WaveTable& sine = sineTable();
  Noise noise(67);
  BandPass body(850, 1.5f);
  BandPass edge(2200, 4);
  Phase squeal;
  return loopClip("skid", 1.0f, 0.45f, [=, &sine](int, float t) mutable {
    const float n = noise.next();
    const float flutter = 1 + 0.3f * sine(kTwoPi * 11 * t);
    const float p = squeal.advance(1300 + 40 * sine(kTwoPi * 4 * t));
    return flutter * (body.process(n) + 0.5f * edge.process(n)) + 0.1f * sine(p);
  });
}

Clip backfireCrack() {
  Decay crackFade(0.012f);
  Decay boomFall(0.03f);
  Decay thumpFade(0.06f);
  Decay popFade(0.008f, 0.07f);
  const WaveTable& sine = sineTable();
  Noise noise(79);
  Phase boom;
  return oneShot("backfire", 0.35f, 0.85f, 0.0003f, 0.01f, [=, &sine](int, float) mutable {
    const float n = noise.next();
    const float crack = n * crackFade.next();
    const float thump = sine(boom.advance(40 + 50 * boomFall.next())) * thumpFade.next();
    const float pop = 0.4f * n * popFade.next();
    return crack + 0.8f * thump + pop;
  });
}

Clip engineRunDown() {
  Decay slowing(0.5f);
  Decay clunkFade(0.04f, 1.2f);
  Decay fade(0.6f);
  const WaveTable& sine = sineTable();
  Phase crank;
  const WaveTable series = harmonics({1.0f, 0.5f, 0.35f, 0.2f, 0.12f, 0.08f});
  return oneShot("engineoff", 1.6f, 0.6f, 0.005f, 0.05f, [=, &sine, &series](int, float t) mutable {
    const float p = crank.advance(8 + 52 * slowing.next());
    const float tone = series(p) + 0.2f * sine(p / 2);
    const float clunk = 0.3f * sine(kTwoPi * 200 * t) * clunkFade.next();
    return tone * fade.next() + clunk;
  });
}

Clip starterRunOut() {
  Decay slowing(0.35f);
  Decay fade(0.3f);
  Decay clatterFade(0.2f);
  Noise noise(97);
  BandPass clatter(1800, 3);
  Phase motor;
  const WaveTable series = harmonics({1.0f, 0.5f, 0.3f});
  return oneShot("starterrunout", 0.9f, 0.45f, 0.005f, 0.05f, [=, &series](int, float) mutable {
    const float p = motor.advance(20 + 160 * slowing.next());
    return series(p) * fade.next() + 0.3f * clatter.process(noise.next()) * clatterFade.next();
  });
}

using Recipe = Clip (*)();

const std::map<std::string, Recipe>& recipeTable() {
  static const std::map<std::string, Recipe> table = {
      {"engine", engineTone},      {"starter", starterWhine},    {"shift", shiftClick},
      {"grind", gearGrind},        {"brakes", brakeSqueal},      {"skid", tyreSkid},
      {"backfire", backfireCrack}, {"engineoff", engineRunDown}, {"starterrunout", starterRunOut},
  };
  return table;
}

}  // namespace

std::unique_ptr<Clip> synthesiseClip(const std::string& recipe) {
  auto r = recipeTable().find(recipe);
  return r == recipeTable().end() ? nullptr : std::make_unique<Clip>(r->second());
}

const Clip* findClip(const std::string& recipe) {
  static std::map<std::string, std::unique_ptr<Clip>> cache;
  if (auto it = cache.find(recipe); it != cache.end()) return it->second.get();
  std::unique_ptr<Clip> clip = synthesiseClip(recipe);
  return clip ? (cache[recipe] = std::move(clip)).get() : nullptr;
}

bool isClipRecipe(const std::string& recipe) {
  return recipeTable().count(recipe) > 0;
}

const std::vector<std::string>& clipRecipes() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [name, recipe] : recipeTable()) out.push_back(name);
    return out;
  }();
  return names;
}

}  // namespace cm
