#include "engine/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "engine/audio/mixer.h"
#include "engine/engine.h"

namespace cm {

namespace {
void put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xffff));
  put16(out, static_cast<uint16_t>(v >> 16));
}
}  // namespace

std::string encodeWav(const std::vector<float>& samples, int sampleRate) {
  constexpr uint16_t kChannels = 1;
  constexpr uint16_t kBits = 16;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * kBits / 8 * kChannels;
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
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
  for (float x : samples) {
    const float clamped = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
    put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767))));
  }
  return out;
}

bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate,
              std::string& error) {
  const std::string bytes = encodeWav(samples, sampleRate);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (f) f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (f) f.close();
  if (!f) {
    error = "cannot write the sound file '" + path + "'";
    return false;
  }
  return true;
}

void SoundRecorder::captureFrame(Engine& engine) {
  if (AudioMixer* mixer = engine.scene().system<AudioMixer>()) {
    const auto& frame = mixer->lastFrame();
    samples_.insert(samples_.end(), frame.begin(), frame.end());
    return;
  }
  const float real = engine.time().unscaledDeltaTime;
  if (real > 0) pendingSilence_ += real * AudioMixer::kSampleRate;
  const int n = static_cast<int>(pendingSilence_);
  pendingSilence_ -= static_cast<float>(n);
  samples_.insert(samples_.end(), static_cast<size_t>(n), 0.0f);
}

bool SoundRecorder::save(const std::string& path, std::string& error) const {
  return writeWav(path, samples_, AudioMixer::kSampleRate, error);
}

}  // namespace cm
