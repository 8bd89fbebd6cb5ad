// Procedural synthesis of the car's sounds. Every recipe is deterministic
// (its own fixed noise seed), so a clip sounds the same on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/audio/clip.h"

namespace cm {

namespace {

constexpr float kRate = static_cast<float>(kAudioSampleRate);
constexpr float kTwoPi = 6.28318530718f;
constexpr int kLoopOverlap = 480;  // 10 ms cross-fade that joins a loop's end to its start

int frames(float seconds) {
  return static_cast<int>(seconds * kRate);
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

float harmonics(float phase, std::initializer_list<float> amplitudes) {
  float s = 0;
  float k = 1;
  for (float a : amplitudes) s += a * std::sin(k++ * phase);
  return s;
}

float decay(float t, float tau) {
  return t < 0 ? 0 : std::exp(-t / tau);
}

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
Clip loopClip(const char* name, float seconds, float peak, const std::function<float(int, float)>& gen) {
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

Clip oneShot(const char* name, float seconds, float peak, float attack, float release,
             const std::function<float(int, float)>& gen) {
  Clip c{name, std::vector<float>(frames(seconds)), false};
  for (int i = 0; i < static_cast<int>(c.samples.size()); ++i) c.samples[i] = gen(i, i / kRate);
  normalise(c.samples, peak);
  taper(c.samples, attack, release);
  return c;
}

// Firing pulses on a harmonic series: a dominant fundamental, its overtones
// and the half-order rumble of a four-stroke cycle.
Clip engineTone() {
  Noise noise(11);
  const float f0 = kEngineClipFundamentalHz;
  const float period = 1 / f0;
  return loopClip("engine", 1.0f, 0.6f, [=](int, float t) mutable {
    const float p = kTwoPi * f0 * t;
    const float tone = harmonics(p, {1.0f, 0.55f, 0.42f, 0.3f, 0.22f, 0.16f, 0.12f, 0.08f, 0.06f, 0.04f});
    const float rumble = 0.15f * std::sin(p / 2);
    const float firing = 0.08f * noise.next() * decay(std::fmod(t, period), 0.003f);
    return tone + rumble + firing;
  });
}

Clip starterWhine() {
  Noise noise(23);
  BandPass buzz(1500, 2);
  Phase motor;
  return loopClip("starter", 1.0f, 0.45f, [=](int, float t) mutable {
    // Each compression stroke slows the motor and loads it.
    const float stroke = std::sin(kTwoPi * 6 * t);
    const float p = motor.advance(180 * (1 + 0.08f * stroke));
    const float load = 0.6f + 0.4f * std::fabs(stroke);
    return load * harmonics(p, {1.0f, 0.5f, 0.3f}) + 0.15f * buzz.process(noise.next());
  });
}

Clip shiftClick() {
  Noise noise(37);
  return oneShot("shift", 0.12f, 0.7f, 0.0005f, 0.005f, [=](int, float t) mutable {
    return 0.8f * noise.next() * decay(t, 0.002f) + 0.5f * std::sin(kTwoPi * 1800 * t) * decay(t, 0.015f) +
           0.3f * std::sin(kTwoPi * 3100 * t) * decay(t, 0.01f) +
           0.3f * std::sin(kTwoPi * 320 * t) * decay(t, 0.03f);
  });
}

Clip gearGrind() {
  Noise noise(41);
  BandPass rasp(1200, 3);
  return oneShot("grind", 0.6f, 0.6f, 0.01f, 0.2f, [=](int, float t) mutable {
    // Teeth clash 45 times a second; each clash rings the gear body.
    const float clash = std::pow(std::max(0.0f, std::sin(kTwoPi * 45 * t)), 4.0f);
    const float saw = 2 * std::fmod(140 * t, 1.0f) - 1;
    const float n = noise.next();
    return rasp.process(n) * (0.3f + 0.7f * clash) * 3 + 0.15f * saw * (0.5f + 0.5f * n);
  });
}

Clip brakeSqueal() {
  Noise noise(53);
  BandPass hiss(3000, 2);
  Phase squeal;
  return loopClip("brakes", 1.0f, 0.35f, [=](int, float t) mutable {
    const float p = squeal.advance(2400 + 15 * std::sin(kTwoPi * 6 * t));
    const float amp = 0.8f + 0.2f * std::sin(kTwoPi * 3 * t);
    return amp * (std::sin(p) + 0.2f * std::sin(2 * p)) + 0.2f * hiss.process(noise.next());
  });
}

Clip tyreSkid() {
  Noise noise(67);
  BandPass body(850, 1.5f);
  BandPass edge(2200, 4);
  Phase squeal;
  return loopClip("skid", 1.0f, 0.45f, [=](int, float t) mutable {
    const float n = noise.next();
    const float flutter = 1 + 0.3f * std::sin(kTwoPi * 11 * t);
    const float p = squeal.advance(1300 + 40 * std::sin(kTwoPi * 4 * t));
    return flutter * (body.process(n) + 0.5f * edge.process(n)) + 0.1f * std::sin(p);
  });
}

Clip backfireCrack() {
  Noise noise(79);
  Phase boom;
  return oneShot("backfire", 0.35f, 0.85f, 0.0003f, 0.01f, [=](int, float t) mutable {
    const float n = noise.next();
    const float crack = n * decay(t, 0.012f);
    const float thump = std::sin(boom.advance(40 + 50 * decay(t, 0.03f))) * decay(t, 0.06f);
    const float pop = 0.4f * n * decay(t - 0.07f, 0.008f);
    return crack + 0.8f * thump + pop;
  });
}

Clip engineRunDown() {
  Phase crank;
  return oneShot("engineoff", 1.6f, 0.6f, 0.005f, 0.05f, [=](int, float t) mutable {
    const float p = crank.advance(8 + 52 * decay(t, 0.5f));
    const float tone = harmonics(p, {1.0f, 0.5f, 0.35f, 0.2f, 0.12f, 0.08f}) + 0.2f * std::sin(p / 2);
    const float clunk = 0.3f * std::sin(kTwoPi * 200 * t) * decay(t - 1.2f, 0.04f);
    return tone * decay(t, 0.6f) + clunk;
  });
}

Clip starterRunOut() {
  Noise noise(97);
  BandPass clatter(1800, 3);
  Phase motor;
  return oneShot("starterrunout", 0.9f, 0.45f, 0.005f, 0.05f, [=](int, float t) mutable {
    const float p = motor.advance(20 + 160 * decay(t, 0.35f));
    return harmonics(p, {1.0f, 0.5f, 0.3f}) * decay(t, 0.3f) +
           0.3f * clatter.process(noise.next()) * decay(t, 0.2f);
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

const Clip* findClip(const std::string& recipe) {
  static std::map<std::string, std::unique_ptr<Clip>> cache;
  if (auto it = cache.find(recipe); it != cache.end()) return it->second.get();
  auto r = recipeTable().find(recipe);
  if (r == recipeTable().end()) return nullptr;
  return (cache[recipe] = std::make_unique<Clip>(r->second())).get();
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
