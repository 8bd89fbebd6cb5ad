#include "frontend/hosts/audio_output.h"

#include <SDL.h>

#include <cstdio>

#include "engine/audio/mixer.h"

namespace cm::frontend {
namespace {
// More queued sound than this means frames come faster than real time (or the
// device stalled): drop the backlog instead of letting the latency grow.
constexpr float kMaxQueuedSeconds = 0.25f;
}  // namespace

AudioOutput::AudioOutput() {
  // The host has chosen the driver (SDL_AUDIODRIVER) for its platform.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "carmech: no audio: %s\n", SDL_GetError());
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = AudioMixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    // No sound card: ALSA initialises but cannot open a device. Run silent.
    std::fprintf(stderr, "carmech: no sound device (%s); running silent\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::afterFrame(Engine& engine) {
  if (device_ == 0) return;
  AudioMixer* mixer = engine.scene().system<AudioMixer>();
  if (!mixer || mixer->lastFrame().empty()) return;
  const auto& samples = mixer->lastFrame();
  const Uint32 limit = static_cast<Uint32>(kMaxQueuedSeconds * AudioMixer::kSampleRate * sizeof(float));
  if (SDL_GetQueuedAudioSize(device_) > limit) SDL_ClearQueuedAudio(device_);
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
}

}  // namespace cm::frontend
