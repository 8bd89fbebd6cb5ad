#include "engine/audio/mixed_audio_source.h"

#include "engine/audio/mixer.h"
#include "engine/engine.h"

namespace cm {

MixedAudioSource::~MixedAudioSource() {
  if (mixer_) mixer_->detach(*this);
}

AudioMixer* MixedAudioSource::mixer() {
  // Only a created source belongs to the current scene; a staged one may be
  // on its way into the next.
  if (!mixer_ && created())
    if (auto* engine = dynamic_cast<Engine*>(&world())) mixer_ = &engine->ensureSystem<AudioMixer>();
  return mixer_;
}

const Clip* MixedAudioSource::resolveClip() {
  if (clip == resolvedName_ && resolved_) return resolved_;
  resolvedName_ = clip;
  resolved_ = findClip(clip);
  if (!resolved_) reportUnknown();
  return resolved_;
}

void MixedAudioSource::reportUnknown() {
  if (reportedName_ == clip) return;
  reportedName_ = clip;
  std::string known;
  for (const auto& name : clipRecipes()) known += (known.empty() ? "" : ", ") + name;
  log().error("AudioSource on '" + object().name() + "': unknown clip recipe '" + clip +
              "' (known: " + known + ")");
}

void MixedAudioSource::onCreate() {
  mixer();
  // A wrong name is reported while the scene loads; the clip itself is
  // synthesised at its first play, so that a scene starts without paying
  // for sounds it may never make.
  if (!clip.empty() && !isClipRecipe(clip)) reportUnknown();
}

void MixedAudioSource::onEnable() {
  if (playOnAwake) play();
}

void MixedAudioSource::onDisable() {
  stop();
}

void MixedAudioSource::play() {
  // Counted before the lookups, so a play with an unknown clip or no mixer still counts.
  ++playCount_;
  const Clip* c = resolveClip();
  AudioMixer* m = mixer();
  if (c && m) m->start(*this, *c);
}

void MixedAudioSource::stop() {
  // Reads the cached pointer, as mixer() could create a mixer just to stop nothing.
  if (mixer_) mixer_->release(*this);
}

bool MixedAudioSource::isPlaying() const {
  return mixer_ && mixer_->isPlaying(*this);
}

float MixedAudioSource::playbackTime() const {
  return mixer_ ? mixer_->playbackTime(*this) : 0.0f;
}

void MixedAudioSource::describe(TypeBuilder<MixedAudioSource>& t) {
  t.field("clip", &MixedAudioSource::clip);
  t.field("volume", &MixedAudioSource::volume);
  t.field("pitch", &MixedAudioSource::pitch);
  t.field("loop", &MixedAudioSource::loop);
  t.field("playOnAwake", &MixedAudioSource::playOnAwake);
  t.op("play", &MixedAudioSource::play);
  t.op("stop", &MixedAudioSource::stop);
}
CM_REGISTER_COMPONENT_AS(MixedAudioSource, "AudioSource")

}  // namespace cm
