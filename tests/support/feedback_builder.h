// Builds the feedback parts of a car in code, as a car template would:
// the sound board with its nine sources (one object each, the clips and
// loop settings a template sets), the exhaust and skid emitters, and the
// instrument cluster with its needles and oil light.
#pragma once

#include <string>

#include "engine/audio/mixed_audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/particles/particle_emitter.h"
#include "feedback/audiosystem.h"
#include "feedback/hudmanager.h"
#include "feedback/particalsystems.h"
#include "support/headless.h"

namespace cm::test {

inline MixedAudioSource& addSource(Headless& h, SceneObject& parent, const std::string& recipe, bool loop) {
  SceneObject& o = h.object(parent.name() + "/" + recipe);
  o.node().setParent(&parent.node(), false);
  auto& s = o.addComponent<MixedAudioSource>();
  s.clip = recipe;
  s.loop = loop;
  return s;
}

inline audiosystem& addSoundBoard(Headless& h, SceneObject& on) {
  auto& board = on.addComponent<audiosystem>();
  board.engine = addSource(h, on, "engine", true);
  board.skid = addSource(h, on, "skid", true);
  board.crackers = addSource(h, on, "backfire", false);
  board.shift = addSource(h, on, "shift", false);
  board.brakes = addSource(h, on, "brakes", true);
  board.engineoff = addSource(h, on, "engineoff", false);
  board.self = addSource(h, on, "starter", true);
  board.selfslip = addSource(h, on, "starterrunout", false);
  board.grind = addSource(h, on, "grind", false);
  return board;
}

inline SimulatedParticleEmitter& addEmitter(Headless& h, SceneObject& parent, const std::string& name) {
  SceneObject& o = h.object(parent.name() + "/" + name, parent.node().position());
  o.node().setParent(&parent.node(), true);
  auto& e = o.addComponent<SimulatedParticleEmitter>();
  e.startLifetime = 0.5f;
  return e;
}

// Exhaust flames and smoke on `on`, and one skid emitter per wheel (wheels may be set later).
inline particalsystems& addEffects(Headless& h, SceneObject& on, audiosystem& board, int wheels = 4) {
  auto& fx = on.addComponent<particalsystems>();
  fx.flame1 = addEmitter(h, on, "flame1");
  fx.flame2 = addEmitter(h, on, "flame2");
  fx.smoke1 = addEmitter(h, on, "smoke1");
  fx.smoke2 = addEmitter(h, on, "smoke2");
  for (int i = 0; i < wheels; ++i) fx.skidparts.push_back(addEmitter(h, on, "skid" + std::to_string(i)));
  fx.audiosystem = board;
  return fx;
}

inline hudmanager& addCluster(Headless& h, SceneObject& on) {
  auto& hud = on.addComponent<hudmanager>();
  auto child = [&](const char* name) -> SceneObject& {
    SceneObject& o = h.object(name);
    o.node().setParent(&on.node(), false);
    return o;
  };
  hud.rpmnidel = child("rpm needle");
  hud.speednidel = child("speed needle");
  hud.oilsign = child("oil light");
  return hud;
}

}  // namespace cm::test
