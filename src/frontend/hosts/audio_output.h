// Sends the scene mixer's sound to the sound card. The loop clocks the mixer
// (each frame renders that frame's real duration of sound), and this queues
// what it rendered, so no second thread touches the engine. The host picks
// the sound driver first; without a sound device it runs silent.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace cm::frontend {

class AudioOutput {
 public:
  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool open() const { return device_ != 0; }
  // Queues the sound the current scene's mixer rendered during the last frame.
  void afterFrame(Engine& engine);

 private:
  uint32_t device_ = 0;
};

}  // namespace cm::frontend
