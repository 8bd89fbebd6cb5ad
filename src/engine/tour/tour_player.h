// Plays a tour on a running scene, one step at a time. The host calls
// afterFrame() once after every engine frame; the window's tour panel and
// the headless tour run share this one player. Entering a step applies its
// time scale, power path and lit parts, asks the host to frame its parts and
// plays its "do" actions; "ask" actions are the player's, and only a player
// that acts for them (headless) plays them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scenario/scenario.h"
#include "engine/tour/tour.h"
#include "platform/drive_state.h"
#include "platform/ref.h"

namespace cm {

class Inspector;

class TourPlayer {
 public:
  struct Hooks {
    // The step's parts for the mechanic's camera to frame (empty: leave the view).
    std::function<void(const std::vector<Ref<SceneObject>>& parts)> frameParts;
  };

  TourPlayer(Engine& engine, Inspector& inspector, const Tour& tour, bool actForPlayer, Hooks hooks = {});
  ~TourPlayer();
  TourPlayer(const TourPlayer&) = delete;
  TourPlayer& operator=(const TourPlayer&) = delete;

  void begin();
  // After an engine frame: lets go of one-frame actions and checks the step's condition.
  void afterFrame();
  // To the next step; false when the tour is over.
  bool next();
  // To the step before, without playing its actions again; false on the first.
  bool back();
  // Ends the tour and gives back the time scale and power path it found.
  void leave();

  bool over() const { return over_; }
  size_t index() const { return index_; }
  const Tour& tour() const { return tour_; }
  const TourStep& step() const { return tour_.steps[index_]; }
  // The step's condition holds now, or it has none.
  bool reached() const { return reached_; }
  // Game time since the step began, s.
  float elapsed() const;
  // Game time at which the condition first held, s into the step; negative before.
  float reachedAt() const { return reachedAt_; }
  const std::vector<Ref<SceneObject>>& lit() const { return lit_; }
  // Why an action could not be played; empty while all went well.
  const std::string& error() const { return error_; }
  // What the step waits for, as the panel shows it ("crank speed above 6 rad/s").
  std::string waitingFor() const;

 private:
  void enter(size_t index, bool playActions);
  bool readCar(DriveState& out);

  Engine& engine_;
  Inspector& inspector_;
  const Tour& tour_;
  bool actForPlayer_;
  Hooks hooks_;
  size_t index_ = 0;
  bool begun_ = false, over_ = false, reached_ = false;
  float stepStart_ = 0, reachedAt_ = -1;
  float timeScaleBefore_ = 1;
  bool powerPathBefore_ = false;
  std::vector<Ref<SceneObject>> lit_;
  std::vector<const ScenarioStep*> oneFrame_;  // played actions whose effect lasts one frame
  Ref<Component> car_;
  std::string error_;
};

}  // namespace cm
