/*
 * Checks the WAV encoder's bytes in memory, then uses that encoder as the reference for a file
 * streamed frame by frame from a running scene. The recorder's callback feeds both a sample list
 * and the stream, so the finished file can be compared with the list encoded in one go.
 */
#include "engine/audio/wav.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/audio/mixed_audio_source.h"
#include "engine/audio/mixer.h"
#include "support/headless.h"

namespace cm {
namespace {

// Little-endian. The uint8_t casts keep bytes from 0x80 up from sign-extending where char is
// signed, as in 48000, stored as 80 BB 00 00.
uint32_t read32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
         static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
// Samples follow the 44-byte header, two bytes each, low byte first: sample 2 is at bytes 48 and
// 49.
int16_t sampleAt(const std::string& b, size_t i) {
  return static_cast<int16_t>(static_cast<uint8_t>(b[44 + 2 * i]) | static_cast<uint8_t>(b[45 + 2 * i]) << 8);
}

TEST(Wav, EncodesSixteenBitMonoPcm) {
  const std::string b = encodeWav({0.0f, 1.0f, -1.0f, 0.5f, 7.0f, NAN}, 48000);
  ASSERT_EQ(b.size(), 44u + 12u);
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  EXPECT_EQ(read32(b, 4), b.size() - 8);
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(read32(b, 24), 48000u);
  EXPECT_EQ(read32(b, 28), 96000u);  // bytes per second
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(read32(b, 40), 12u);
  // Full scale is 32767 on both sides, 0.5 rounds up from 16383.5, 7.0 is clamped and NAN becomes
  // silence.
  const int16_t expected[] = {0, 32767, -32767, 16384, 32767, 0};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(sampleAt(b, i), expected[i]) << i;
}

TEST(Wav, RecorderStreamsEveryFrameOfSoundAndSilenceToTheFile) {
  test::Headless h;
  const std::string path = ::testing::TempDir() + "carmech_wav_test.wav";
  std::vector<float> samples;
  WavStream stream;
  std::string error;
  ASSERT_TRUE(stream.open(path, 48000, error)) << error;
  SoundRecorder rec([&](const float* s, size_t n) {
    samples.insert(samples.end(), s, s + n);
    stream.append(s, n);
  });
  h.frames(1, 0.01f);  // no sound in the scene yet: silence
  rec.captureFrame(h.engine);
  auto& s = h.object("engine").addComponent<MixedAudioSource>();
  s.clip = "engine";
  s.loop = true;
  s.play();
  for (int i = 0; i < 5; ++i) {
    h.frames(1, 0.02f);
    rec.captureFrame(h.engine);
  }
  ASSERT_EQ(samples.size(), 480u + 5 * 960u);
  // Sample 100 lies within the first 480, the frame captured before any source existed.
  EXPECT_EQ(samples[100], 0.0f);
  float peak = 0;
  for (float x : samples) peak = std::max(peak, std::fabs(x));
  EXPECT_GT(peak, 0.1f);

  EXPECT_FALSE(std::ifstream(path).good()) << "nothing at the path until the stream is finished";
  ASSERT_TRUE(stream.finish(error)) << error;
  std::ifstream f(path, std::ios::binary);
  std::stringstream bytes;
  bytes << f.rdbuf();
  // Also covers the header, whose size fields depend on the total sample count.
  EXPECT_EQ(bytes.str(), encodeWav(samples, 48000));
  std::remove(path.c_str());

  WavStream bad;
  EXPECT_FALSE(bad.open("/nonexistent-dir/x.wav", 48000, error));
  EXPECT_EQ(error.rfind("/nonexistent-dir/x.wav: cannot write", 0), 0u) << error;
}

}  // namespace
}  // namespace cm
