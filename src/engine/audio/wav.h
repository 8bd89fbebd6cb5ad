// WAV output of the mixer for headless runs: a recorder that collects what
// the scene's mixer rendered each frame, and 16-bit PCM mono encoding.
#pragma once

#include <string>
#include <vector>

namespace cm {

class Engine;

// A complete 16-bit PCM mono WAV file of `samples` (clamped to [-1, 1]).
std::string encodeWav(const std::vector<float>& samples, int sampleRate);
// Writes `encodeWav(samples)` to `path`; false with the reason in `error`.
bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate, std::string& error);

class SoundRecorder {
 public:
  // Call after each engine frame: appends the frame's mix from the current
  // scene's mixer, or the frame's duration of silence when the scene has no sound.
  void captureFrame(Engine& engine);
  const std::vector<float>& samples() const { return samples_; }
  bool save(const std::string& path, std::string& error) const;

 private:
  std::vector<float> samples_;
  float pendingSilence_ = 0;  // fraction of a sample carried between silent frames
};

}  // namespace cm
