// The tour a player has chosen in the window or the browser: the list of
// shipped tours, starting one on its own scene and car, and the player's
// next, back and leave. The front end draws the panel; this holds the rules,
// so they are tested without a window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/tour/tour.h"
#include "engine/tour/tour_player.h"

namespace cm {

class Inspector;

struct TourListing {
  std::string path;
  std::string title;
  std::string sceneName;  // the scene file's name without folder and extension ("level")
  int car = -1;           // the "selectedcar" the tour sets; -1 when it sets none
};

// The readable tours of a folder, in file-name order; a broken one is left
// out, and why is added to `problems`.
std::vector<TourListing> listTours(const std::string& folder, std::vector<std::string>& problems);

class TourSession {
 public:
  TourSession(Engine& engine, Inspector& inspector, TourPlayer::Hooks hooks = {});
  ~TourSession();

  // Reads the tour, opens its scene with its settings and begins its first
  // step; false with why not (the open scene is left as it was).
  bool start(const std::string& path, std::string& error);
  // Once after every engine frame, with the frame's real duration: checks the
  // step's condition, and moves on by itself a second after the player has
  // done what a step asked.
  void afterFrame(float realSeconds);
  void next();
  void back();
  void leave();

  bool playing() const { return player_ && !player_->over(); }
  const TourPlayer* player() const { return playing() ? player_.get() : nullptr; }
  // The tours offered on the open scene: those of its scene and selected car.
  static std::vector<TourListing> offeredOn(Engine& engine, const std::vector<TourListing>& all);

  static constexpr float kAutoNextAfter = 1.0f;  // s of real time after an asked-for step is reached

 private:
  Engine& engine_;
  Inspector& inspector_;
  TourPlayer::Hooks hooks_;
  std::unique_ptr<Tour> tour_;
  std::unique_ptr<TourPlayer> player_;
  float reachedFor_ = 0;  // real s the current step has been reached
};

}  // namespace cm
