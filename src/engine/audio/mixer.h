// The software mixer: every playing audio source of the scene mixed into one
// mono stream at 48 kHz. Pitch is the playback rate (linear-interpolation
// resampling); starts fade in and stops fade out over a few milliseconds, and
// a restart cross-fades the old sound out, so nothing clicks.
//
// Pull-style: render(out, n) mixes the next n frames and advances every
// voice. Headless, the loop clocks the mixer: after each frame it renders
// that frame's real duration of sound, kept in lastFrame() for recorders.
// A sound device can either queue lastFrame() after each frame (no thread
// involved), or switch the mixer to the device clock and call render() from
// its callback, serialised with the engine's frames (the device's lock).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/scene_system.h"

namespace cm {

class MixedAudioSource;

class AudioMixer : public SceneSystem {
 public:
  static constexpr int kSampleRate = kAudioSampleRate;
  static constexpr int kFadeInFrames = 96;    // 2 ms
  static constexpr int kFadeOutFrames = 240;  // 5 ms
  // Oldest fading voices are dropped beyond this many.
  static constexpr int kMaxVoices = 64;
  // The loop clock renders at most this much sound in one frame.
  static constexpr int kMaxFrameSamples = kSampleRate;

  enum class Clock { Loop, Device };
  void setClock(Clock c) { clock_ = c; }
  Clock clock() const { return clock_; }

  // Mixes the next `frames` samples into `out` (overwritten, clamped to [-1, 1]).
  void render(float* out, int frames);
  std::vector<float> render(int frames);
  // What the loop clock rendered during the last frame.
  const std::vector<float>& lastFrame() const { return lastFrame_; }
  float masterVolume = 1;

  void endFrame(Engine& engine, float deltaTime) override;

  // ---- for MixedAudioSource ----
  // Starts `source` from the beginning of `clip`; a sound it is already playing fades out.
  void start(MixedAudioSource& source, const Clip& clip);
  // Fades out the sound of `source`, if any.
  void release(const MixedAudioSource& source);
  bool isPlaying(const MixedAudioSource& source) const;
  // Seconds into the clip of the sound `source` is playing (0 when silent).
  float playbackTime(const MixedAudioSource& source) const;
  // The source is going away; its sound fades out on its own.
  void detach(const MixedAudioSource& source);
  int voiceCount() const { return static_cast<int>(voices_.size()); }

 private:
  struct Voice {
    const Clip* clip = nullptr;
    const MixedAudioSource* source = nullptr;  // nullptr once the source is gone
    uint64_t position = 0;                     // 32.32 fixed point: sample index and fraction
    float fade = 0;                            // 0 to 1 envelope of starts and stops
    float gain = 0;                            // volume reached at the end of the last block
    float pitch = 1;
    float volume = 1;
    bool loop = false;
    bool releasing = false;
    bool finished = false;
  };
  Voice* activeVoice(const MixedAudioSource& source);
  const Voice* activeVoice(const MixedAudioSource& source) const;
  void mixVoice(Voice& v, float* out, int frames);
  void dropExcessVoices();

  std::vector<Voice> voices_;
  std::vector<float> lastFrame_;
  Clock clock_ = Clock::Loop;
  float pendingFrames_ = 0;  // fraction of a sample carried between frames
};

}  // namespace cm
