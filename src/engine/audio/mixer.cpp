#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/mixed_audio_source.h"
#include "engine/engine.h"

namespace cm {

namespace {
constexpr float kMaxPitch = 16;
constexpr float kMaxVolume = 4;

// Scene data and components write pitch and volume directly; keep the
// mixer's arithmetic finite whatever they hold.
float sane(float v, float hi) {
  return (v > 0) ? std::min(v, hi) : 0.0f;
}
}  // namespace

AudioMixer::Voice* AudioMixer::activeVoice(const MixedAudioSource& source) {
  for (Voice& v : voices_)
    if (v.source == &source && !v.releasing) return &v;
  return nullptr;
}

const AudioMixer::Voice* AudioMixer::activeVoice(const MixedAudioSource& source) const {
  return const_cast<AudioMixer*>(this)->activeVoice(source);
}

void AudioMixer::start(MixedAudioSource& source, const Clip& clip) {
  release(source);
  Voice v;
  v.clip = &clip;
  v.source = &source;
  v.pitch = sane(source.pitch, kMaxPitch);
  v.volume = v.gain = sane(source.volume, kMaxVolume);
  v.loop = source.loop;
  voices_.push_back(v);
  dropExcessVoices();
}

void AudioMixer::release(const MixedAudioSource& source) {
  if (Voice* v = activeVoice(source)) v->releasing = true;
}

bool AudioMixer::isPlaying(const MixedAudioSource& source) const {
  return activeVoice(source) != nullptr;
}

float AudioMixer::playbackTime(const MixedAudioSource& source) const {
  const Voice* v = activeVoice(source);
  return v ? (static_cast<float>(v->index) + v->frac) / kSampleRate : 0.0f;
}

void AudioMixer::detach(const MixedAudioSource& source) {
  for (Voice& v : voices_)
    if (v.source == &source) {
      v.source = nullptr;
      v.releasing = true;
    }
}

void AudioMixer::dropExcessVoices() {
  // Rapid restarts leave fading voices behind; past the cap the oldest fading ones go.
  for (auto it = voices_.begin(); voices_.size() > kMaxVoices && it != voices_.end();)
    it = it->releasing ? voices_.erase(it) : it + 1;
}

void AudioMixer::mixVoice(Voice& v, float* out, int frames) {
  if (v.source) {
    v.pitch = sane(v.source->pitch, kMaxPitch);
    v.volume = sane(v.source->volume, kMaxVolume);
    v.loop = v.source->loop;
  }
  const float* s = v.clip->samples.data();
  const uint32_t n = static_cast<uint32_t>(v.clip->samples.size());
  if (n == 0) {
    v.finished = true;
    return;
  }
  // A one-shot fades out over its last few milliseconds, in case its clip
  // does not end at rest (a loop clip played once).
  const float fadeOutFrom = static_cast<float>(n) - kFadeOutFrames * std::max(v.pitch, 1.0f);
  // Volume changes ramp over the block rather than jumping.
  float gain = v.gain;
  const float gainStep = (v.volume - v.gain) / static_cast<float>(std::max(frames, 1));
  for (int i = 0; i < frames; ++i) {
    if (!v.loop && !v.releasing && static_cast<float>(v.index) >= fadeOutFrom) v.releasing = true;
    if (v.releasing) {
      v.fade -= 1.0f / kFadeOutFrames;
      if (v.fade <= 0) {
        v.finished = true;
        break;
      }
    } else if (v.fade < 1) {
      v.fade = std::min(1.0f, v.fade + 1.0f / kFadeInFrames);
    }
    gain += gainStep;
    const uint32_t next = v.index + 1;
    const float a = s[v.index];
    const float b = next < n ? s[next] : (v.loop ? s[0] : 0.0f);
    out[i] += (a + (b - a) * v.frac) * v.fade * gain;

    v.frac += v.pitch;
    const uint32_t step = static_cast<uint32_t>(v.frac);
    v.frac -= static_cast<float>(step);
    v.index += step;
    if (v.index >= n) {
      if (!v.loop) {
        v.finished = true;
        break;
      }
      v.index %= n;
    }
  }
  v.gain = v.volume;
}

void AudioMixer::render(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + frames, 0.0f);
  for (Voice& v : voices_) mixVoice(v, out, frames);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.finished; }),
                voices_.end());
  const float master = sane(masterVolume, kMaxVolume);
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
}

std::vector<float> AudioMixer::render(int frames) {
  std::vector<float> out(static_cast<size_t>(std::max(frames, 0)));
  render(out.data(), frames);
  return out;
}

void AudioMixer::endFrame(Engine& engine, float /*deltaTime*/) {
  if (clock_ != Clock::Loop) return;
  // Sound runs on real time, whatever the time scale.
  const float real = engine.time().unscaledDeltaTime;
  if (real > 0) pendingFrames_ += real * kSampleRate;
  const int n = static_cast<int>(pendingFrames_);
  pendingFrames_ -= static_cast<float>(n);
  lastFrame_.resize(static_cast<size_t>(n));
  render(lastFrame_.data(), n);
}

}  // namespace cm
