// Sound clips synthesised from named recipes. Scene data names a recipe in
// an audio source's `clip` field; the clip is built the first time a source
// plays it and kept for the rest of the run.
//
// Recipes: "engine" (a running-engine tone, fundamental 60 Hz at pitch 1),
// "starter" (starter motor cranking), "shift" (gear-change click), "grind"
// (gears clashing), "brakes" (brake squeal), "skid" (tyre skid noise),
// "backfire" (exhaust crack), "engineoff" (engine running down),
// "starterrunout" (starter spinning out). The held sounds (engine, starter,
// brakes, skid) loop seamlessly; the others end in silence.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace cm {

constexpr int kAudioSampleRate = 48000;

struct Clip {
  std::string recipe;
  std::vector<float> samples;  // mono, kAudioSampleRate, within [-1, 1]
  bool seamlessLoop = false;   // the last sample runs on into the first
};

// The clip of a recipe, synthesised on first use; nullptr for an unknown name.
const Clip* findClip(const std::string& recipe);
// The clip of a recipe built afresh, outside the cache; nullptr for an unknown name.
std::unique_ptr<Clip> synthesiseClip(const std::string& recipe);
const std::vector<std::string>& clipRecipes();
bool isClipRecipe(const std::string& recipe);
// The fundamental of the "engine" clip at pitch 1, in Hz.
constexpr float kEngineClipFundamentalHz = 60;

}  // namespace cm
