// The engine's audio source: plays its recipe's clip through the scene's mixer.
#pragma once

#include "engine/audio/clip.h"
#include "platform/audio.h"
#include "platform/reflect.h"

namespace cm {

class AudioMixer;

class MixedAudioSource : public AudioSource {
 public:
  ~MixedAudioSource() override;

  void play() override;
  void stop() override;
  bool isPlaying() const override;
  // Seconds into the clip (0 when silent).
  float playbackTime() const;
  // How many times play() was called: event sounds restart while playing, so
  // an observer counts plays rather than watching isPlaying().
  int playCount() const { return playCount_; }

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<MixedAudioSource>& t);

 private:
  // The clip named by `clip`, synthesised on first use; logs an unknown name once.
  const Clip* resolveClip();
  void reportUnknown();  // once per name
  AudioMixer* mixer();

  AudioMixer* mixer_ = nullptr;
  const Clip* resolved_ = nullptr;
  std::string resolvedName_;
  std::string reportedName_;
  int playCount_ = 0;
};

}  // namespace cm
