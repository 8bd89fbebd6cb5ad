#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/mixed_audio_source.h"
#include "engine/engine.h"

namespace cm {

namespace {
constexpr float kMaxPitch = 16;
constexpr float kMaxVolume = 4;
// Play positions are 32.32 fixed point: whole samples and the fraction between.
constexpr uint64_t kOne = uint64_t{1} << 32;
constexpr float kFracScale = 1.0f / 4294967296.0f;

// Scene data and components write pitch and volume directly; keep the
// mixer's arithmetic finite whatever they hold.
float sane(float v, float hi) {
  return (v > 0) ? std::min(v, hi) : 0.0f;
}
// Several loud sounds at once would sum past full scale: above the knee the
// level bends smoothly towards 1 instead of being cut off flat.
float limit(float x) {
  constexpr float kKnee = 0.8f;
  const float a = std::fabs(x);
  if (a <= kKnee) return x;
  const float bent = kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
  return x < 0 ? -bent : bent;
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
  return v ? static_cast<float>(v->position >> 32) / kSampleRate +
                 static_cast<float>(static_cast<uint32_t>(v->position)) * kFracScale / kSampleRate
           : 0.0f;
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
  // The voice's state lives in locals for the block: `out` is a float array,
  // and writes through it would otherwise force every float member to be
  // reloaded per sample.
  const uint64_t step = static_cast<uint64_t>(v.pitch * kOne);
  const uint64_t length = static_cast<uint64_t>(n) << 32;
  const bool loop = v.loop;
  const float afterLast = loop ? s[0] : 0.0f;
  uint64_t position = v.position;
  float fade = v.fade;
  bool releasing = v.releasing;
  // A one-shot fades out over its last few milliseconds, in case its clip
  // does not end at rest (a loop clip played once).
  const uint64_t tail = static_cast<uint64_t>(kFadeOutFrames) * std::max(step, kOne);
  const uint64_t fadeOutFrom = length > tail ? length - tail : 0;
  // Runs without per-sample checks stop one step short of this position.
  const uint64_t steadyEnd = std::min(loop ? length : fadeOutFrom, length - kOne);
  // Volume changes ramp over the block rather than jumping.
  float gain = v.gain;
  const float gainStep = (v.volume - v.gain) / static_cast<float>(std::max(frames, 1));
  int i = 0;
  while (i < frames) {
    // Fully faded in and clear of the clip's end: a run without per-sample checks.
    if (!releasing && fade >= 1 && position + step < steadyEnd) {
      const uint64_t room = step ? (steadyEnd - position) / step - 1 : frames;
      const int end = i + static_cast<int>(std::min<uint64_t>(room, frames - i));
      for (; i < end; ++i) {
        gain += gainStep;
        const uint32_t index = static_cast<uint32_t>(position >> 32);
        const float frac = static_cast<float>(static_cast<uint32_t>(position)) * kFracScale;
        const float a = s[index];
        out[i] += (a + (s[index + 1] - a) * frac) * gain;
        position += step;
      }
      if (i >= frames) break;
    }
    if (!loop && !releasing && position >= fadeOutFrom) releasing = true;
    if (releasing) {
      fade -= 1.0f / kFadeOutFrames;
      if (fade <= 0) {
        v.finished = true;
        break;
      }
    } else if (fade < 1) {
      fade = std::min(1.0f, fade + 1.0f / kFadeInFrames);
    }
    gain += gainStep;
    const uint32_t index = static_cast<uint32_t>(position >> 32);
    const float frac = static_cast<float>(static_cast<uint32_t>(position)) * kFracScale;
    const float a = s[index];
    const float b = index + 1 < n ? s[index + 1] : afterLast;
    out[i] += (a + (b - a) * frac) * (fade * gain);
    ++i;
    position += step;
    if (position >= length) {
      if (!loop) {
        v.finished = true;
        break;
      }
      position %= length;
    }
  }
  v.position = position;
  v.fade = fade;
  v.releasing = releasing;
  v.gain = v.volume;
}

void AudioMixer::render(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + frames, 0.0f);
  for (Voice& v : voices_) mixVoice(v, out, frames);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.finished; }),
                voices_.end());
  const float master = sane(masterVolume, kMaxVolume);
  for (int i = 0; i < frames; ++i) out[i] = limit(out[i] * master);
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
  // A host frame longer than a second (a stalled or broken clock) gets one
  // second of sound: the backlog is dropped, never rendered at once.
  if (real > 0) pendingFrames_ = std::min(pendingFrames_ + real * kSampleRate, float{kMaxFrameSamples});
  const int n = static_cast<int>(pendingFrames_);
  pendingFrames_ -= static_cast<float>(n);
  lastFrame_.resize(static_cast<size_t>(n));
  render(lastFrame_.data(), n);
}

}  // namespace cm
