// WAV output of the mixer for headless runs: 16-bit PCM mono encoding, a
// writer that streams samples to disk as they come (memory stays flat however
// long the drive) and a recorder that collects what the scene's mixer
// rendered each frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/output/output_file.h"

namespace cm {

class Engine;

// A complete 16-bit PCM mono WAV file of `samples` (clamped to [-1, 1]).
std::string encodeWav(const std::vector<float>& samples, int sampleRate);

// Streams a WAV file: a placeholder header first, samples as they come, the
// sizes filled in by finish(), then the temporary file renamed over the path.
class WavStream {
 public:
  bool open(const std::string& path, int sampleRate, std::string& error);
  void append(const float* samples, size_t count);
  // Finishes the header and commits the file; false with the reason.
  bool finish(std::string& error);
  uint64_t samplesWritten() const { return samples_; }
  // True when the 4 GB limit of the format cut the recording short.
  bool truncated() const { return truncated_; }
  const std::string& path() const { return file_.path(); }

 private:
  OutputFile file_;
  int sampleRate_ = 0;
  uint64_t samples_ = 0;
  bool truncated_ = false;
};

class SoundRecorder {
 public:
  using Sink = std::function<void(const float* samples, size_t count)>;
  explicit SoundRecorder(Sink sink) : sink_(std::move(sink)) {}
  // Call after each engine frame: passes on the frame's mix from the current
  // scene's mixer, or the frame's duration of silence when the scene has no sound.
  void captureFrame(Engine& engine);

 private:
  Sink sink_;
  std::vector<float> silence_;
  float pendingSilence_ = 0;  // fraction of a sample carried between silent frames
};

}  // namespace cm
