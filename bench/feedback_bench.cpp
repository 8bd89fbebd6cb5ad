// Cost of the car's sound and effects: the mixer with every sound of a car
// playing, and one frame of the particle simulation with 10,000 particles.
#include <benchmark/benchmark.h>

#include "engine/audio/mixed_audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/particles/particle_emitter.h"
#include "support/headless.h"

namespace cm {
namespace {

// Nine sources, one per recipe, all looping so that all nine keep playing,
// at assorted pitches; rendered in device-sized blocks. The "realtime"
// counter is seconds of sound mixed per second of CPU time.
void BM_MixerNineSources(benchmark::State& state) {
  test::Headless h;
  float pitch = 0.7f;
  for (const auto& recipe : clipRecipes()) {
    auto& s = h.object(recipe).addComponent<MixedAudioSource>();
    s.clip = recipe;
    s.loop = true;
    s.pitch = pitch;
    s.volume = 0.3f;
    pitch += 0.3f;
    s.play();
  }
  AudioMixer& mixer = *h.engine.scene().system<AudioMixer>();
  constexpr int kBlock = 512;
  std::vector<float> out(kBlock);
  const int blocks = AudioMixer::kSampleRate / kBlock;  // about one second of sound
  for (auto _ : state) {
    for (int b = 0; b < blocks; ++b) mixer.render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  if (mixer.voiceCount() != 9) state.SkipWithError("not all nine sources kept playing");
  const double secondsPerIteration = static_cast<double>(blocks * kBlock) / AudioMixer::kSampleRate;
  state.counters["realtime"] = benchmark::Counter(
      secondsPerIteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixerNineSources)->Unit(benchmark::kMillisecond);

// One frame (1/60 s) of the particle world with 10,000 live particles spread
// over ten emitters, with gravity and colour over life.
void BM_Particles10k(benchmark::State& state) {
  test::Headless h;
  for (int i = 0; i < 10; ++i) {
    auto& e = h.object("emitter").addComponent<SimulatedParticleEmitter>();
    e.startLifetime = 1e9f;  // nothing dies, so the count stays put
    e.gravity = 9.81f;
    e.spread = 30;
    e.startSpeed = 3;
    e.emit(1000);
  }
  ParticleWorld& world = *h.engine.scene().system<ParticleWorld>();
  for (auto _ : state) {
    world.endFrame(h.engine, 1.0f / 60);
    benchmark::ClobberMemory();
  }
  if (world.liveParticles() != 10000) state.SkipWithError("particles died");
  state.counters["particles/s"] =
      benchmark::Counter(10000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Particles10k)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cm
