/*
 * Lists the tours of a folder and runs a chosen one for a person, who does the asked actions.
 * start() reads, opens and checks a tour before creating its player; afterFrame() then drives it
 * and may move on by itself. The session owns both the tour and the player that refers to it, and
 * holds one tour at a time.
 */
#include "engine/tour/tour_session.h"

#include <algorithm>
#include <filesystem>

#include "engine/files/scene_file.h"
#include "engine/inspector/inspector.h"

namespace cm {

namespace {

std::string stem(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

}  // namespace

std::vector<TourListing> listTours(const std::string& folder, std::vector<std::string>& problems) {
  std::vector<std::string> paths;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".json") paths.push_back(e.path().string());
  // Directory iteration has no fixed order, so the paths are sorted.
  std::sort(paths.begin(), paths.end());
  std::vector<TourListing> out;
  for (const std::string& path : paths) {
    Tour tour;
    std::string error;
    if (!readTour(path, tour, error)) {
      problems.push_back(error);
      continue;
    }
    TourListing l{path, tour.title, stem(tour.scene), -1};
    for (const auto& [key, value] : tour.settings)
      if (key == "selectedcar") l.car = value;
    out.push_back(l);
  }
  return out;
}

TourSession::TourSession(Engine& engine, Inspector& inspector, TourPlayer::Hooks hooks)
    : engine_(engine), inspector_(inspector), hooks_(std::move(hooks)) {}

TourSession::~TourSession() = default;

bool TourSession::start(const std::string& path, std::string& error) {
  auto tour = std::make_unique<Tour>();
  if (!readTour(path, *tour, error)) return false;
  // Comes after the read, so an unreadable tour does not end the one being played, and before
  // begin(), which would otherwise save the old tour's slow motion as the normal time scale.
  leave();
  if (!openScenarioScene(engine_, tourScene(*tour), error)) return false;
  const std::vector<std::string> problems = checkTour(engine_, *tour);
  if (!problems.empty()) {
    error = problems.front();
    return false;
  }
  // The player keeps a reference to the tour, so the tour must be in its final owner first.
  tour_ = std::move(tour);
  player_ = std::make_unique<TourPlayer>(engine_, inspector_, *tour_, /*actForPlayer=*/false, hooks_);
  player_->begin();
  reachedFor_ = 0;
  return true;
}

void TourSession::afterFrame(float realSeconds) {
  if (!playing()) return;
  player_->afterFrame();
  if (!player_->reached()) {
    reachedFor_ = 0;
    return;
  }
  // Real time is counted, so slow motion does not stretch the pause. With frames of 0.25 s an
  // asked-for step moves on at the fourth reached frame; other steps wait for next().
  reachedFor_ += realSeconds;
  if (player_->step().playerActs && reachedFor_ >= kAutoNextAfter) next();
}

void TourSession::next() {
  if (!playing() || !player_->reached()) return;
  player_->next();
  reachedFor_ = 0;
}

void TourSession::back() {
  if (!playing()) return;
  player_->back();
  reachedFor_ = 0;
}

void TourSession::leave() {
  if (player_) player_->leave();
  // The player goes before the tour it refers to.
  player_.reset();
  tour_.reset();
}

std::vector<TourListing> TourSession::offeredOn(Engine& engine, const std::vector<TourListing>& all) {
  std::vector<TourListing> out;
  // An unset car counts as 0. A listing with car -1 fits any car, one with car 2 only when 2 is
  // selected.
  const int car = engine.settings().getInt("selectedcar", 0);
  for (const TourListing& l : all)
    if (l.sceneName == engine.scene().name() && (l.car < 0 || l.car == car)) out.push_back(l);
  return out;
}

}  // namespace cm
