// Audio sources. The engine's software mixer (engine/audio/) implements them;
// the clip is the name of a procedural recipe ("engine", "starter", ...).
#pragma once

#include <string>

#include "platform/component.h"

namespace cm {

class AudioSource : public Component {
 public:
  // Scene data.
  std::string clip;
  float volume = 1;
  float pitch = 1;  // playback rate; components write it directly
  bool loop = false;
  bool playOnAwake = false;

  // Starts from the beginning, also when already playing.
  virtual void play() = 0;
  virtual void stop() = 0;
  virtual bool isPlaying() const = 0;
};

}  // namespace cm
