/*
 * Turns float samples into 16-bit mono WAV data, either in one string or streamed to a file. A
 * stream needs open(), any number of append() calls, then finish(), because the sizes in the
 * header are known only at the end. The recorder feeds its sink once per frame, with silence
 * standing in when the scene has no mixer, so the recording keeps pace with real time.
 */
#include "engine/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/mixer.h"
#include "engine/engine.h"

namespace cm {

namespace {

constexpr uint16_t kChannels = 1;
constexpr uint16_t kBits = 16;
constexpr size_t kHeaderBytes = 44;
// RIFF sizes are 32-bit: the data chunk ends before the file passes 4 GB.
constexpr uint64_t kMaxDataBytes = std::numeric_limits<uint32_t>::max() - kHeaderBytes;

void put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xffff));
  put16(out, static_cast<uint16_t>(v >> 16));
}

std::string header(uint32_t dataBytes, int sampleRate) {
  std::string out;
  out += "RIFF";
  // The RIFF size leaves out its own tag and size field: 44 header bytes minus 8 is 36.
  put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  put32(out, 16);  // size of the format chunk
  put16(out, 1);   // integer PCM
  put16(out, kChannels);
  put32(out, static_cast<uint32_t>(sampleRate));
  put32(out, static_cast<uint32_t>(sampleRate) * kChannels * kBits / 8);
  put16(out, kChannels * kBits / 8);
  put16(out, kBits);
  out += "data";
  put32(out, dataBytes);
  return out;
}

void putSamples(std::string& out, const float* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const float x = samples[i];
    // NaN and infinities become silence, as lround has no usable result for them. Scaling by 32767
    // keeps both ends in range: -1 gives -32767, and -0.5 gives -16384, stored as 00 C0.
    const float clamped = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
    put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767))));
  }
}

}  // namespace

std::string encodeWav(const std::vector<float>& samples, int sampleRate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * kBits / 8 * kChannels;
  std::string out = header(dataBytes, sampleRate);
  out.reserve(kHeaderBytes + dataBytes);
  putSamples(out, samples.data(), samples.size());
  return out;
}

bool WavStream::open(const std::string& path, int sampleRate, std::string& error) {
  sampleRate_ = sampleRate;
  samples_ = 0;
  truncated_ = false;
  if (!file_.open(path, error)) return false;
  file_.write(header(0, sampleRate));
  return true;
}

void WavStream::append(const float* samples, size_t count) {
  // Cannot wrap below zero, since samples_ never grows past the limit; once room is 0, later calls
  // write no samples.
  const uint64_t room = (kMaxDataBytes - samples_ * 2) / 2;
  if (count > room) {
    count = static_cast<size_t>(room);
    truncated_ = true;
  }
  std::string bytes;
  bytes.reserve(count * 2);
  putSamples(bytes, samples, count);
  file_.write(bytes);
  samples_ += count;
}

bool WavStream::finish(std::string& error) {
  // Has the same 44 bytes as the placeholder, so it overwrites that without touching the samples.
  const std::string h = header(static_cast<uint32_t>(samples_ * 2), sampleRate_);
  file_.writeAt(0, h.data(), h.size());
  return file_.commit(error);
}

void SoundRecorder::captureFrame(Engine& engine) {
  if (AudioMixer* mixer = engine.scene().system<AudioMixer>()) {
    const auto& frame = mixer->lastFrame();
    sink_(frame.data(), frame.size());
    return;
  }
  const float real = engine.time().unscaledDeltaTime;
  // Carrying the fraction stops drift: 480.5 samples a frame gives 480, then 481.
  if (real > 0) pendingSilence_ += real * AudioMixer::kSampleRate;
  const int n = static_cast<int>(pendingSilence_);
  pendingSilence_ -= static_cast<float>(n);
  silence_.assign(static_cast<size_t>(n), 0.0f);
  sink_(silence_.data(), silence_.size());
}

}  // namespace cm
