/*
 * Takes a running scene through the steps of a tour. begin() saves the time scale and power path
 * and enters step 0; after each frame afterFrame() ends one-frame actions and tests the condition,
 * while next() and back() go through the same enter(). Reaching a condition only sets a flag, and
 * the host decides when to move on. The tour is held by reference and pending actions point into
 * it, so it must outlive the player.
 */
#include "engine/tour/tour_player.h"

#include "engine/inspector/inspector.h"
#include "engine/scenario/scenario_steps.h"
#include "engine/tour/tour_conditions.h"
#include "platform/errors.h"

namespace cm {

TourPlayer::TourPlayer(Engine& engine, Inspector& inspector, const Tour& tour, bool actForPlayer, Hooks hooks)
    : engine_(engine),
      inspector_(inspector),
      tour_(tour),
      actForPlayer_(actForPlayer),
      hooks_(std::move(hooks)) {}

TourPlayer::~TourPlayer() {
  // Gives the settings back when the host drops the player in mid-tour; before begin() nothing was
  // saved, so nothing may be restored.
  if (begun_ && !over_) leave();
}

void TourPlayer::begin() {
  timeScaleBefore_ = engine_.time().timeScale;
  powerPathBefore_ = inspector_.showPowerPath;
  begun_ = true;
  over_ = false;
  enter(0, true);
}

void TourPlayer::enter(size_t index, bool playActions) {
  index_ = index;
  const TourStep& s = step();
  stepStart_ = engine_.time().time;
  reached_ = false;
  reachedAt_ = -1;
  // A step without a scale returns to the one found at begin(), not to the previous step's. The
  // power path differs: it carries over until a step sets it.
  engine_.time().timeScale = s.timeScale > 0 ? s.timeScale : timeScaleBefore_;
  if (s.powerPath >= 0) inspector_.showPowerPath = s.powerPath == 1;
  lit_.clear();
  for (const std::string& name : s.light)
    if (Ref<SceneObject> part = engine_.find(name)) lit_.push_back(part);
  std::vector<Ref<SceneObject>> framed;
  for (const std::string& name : s.frame)
    if (Ref<SceneObject> part = engine_.find(name)) framed.push_back(part);
  // The mechanic's camera frames one part: the step's first, which its
  // caption is about; the others are its neighbours in the view.
  if (!framed.empty()) inspector_.focusOn(framed.front());
  if (hooks_.frameParts) hooks_.frameParts(framed);
  // back() passes false, so actions that have already been played are not played twice.
  if (playActions && (!s.playerActs || actForPlayer_)) {
    DriveContext drive{engine_, inspector_};
    for (const ScenarioStep& a : s.actions) {
      // Only the first failure is kept in error_; the step's remaining actions are still played.
      std::string why;
      if (!findStepKind(a.kind)->play(drive, a, why) && error_.empty())
        error_ = stepName(tour_, index_) + ": " + a.kind + " '" + a.target + "': " + why;
      oneFrame_.push_back(&a);
    }
  }
}

bool TourPlayer::readCar(DriveState& out) {
  // The scene is searched only when the held reference gives nothing. The first live
  // DriveStateSource on an active object is taken.
  if (!car_.tryGet()) {
    car_ = {};
    for (const auto& o : engine_.scene().objects()) {
      if (!o->alive() || !o->activeInHierarchy()) continue;
      for (const auto& c : o->components())
        if (c->alive() && dynamic_cast<DriveStateSource*>(c.get())) {
          car_ = Ref<Component>(*c);
          break;
        }
      if (car_.tryGet()) break;
    }
  }
  auto* source = car_.tryGet() ? dynamic_cast<DriveStateSource*>(car_.tryGet()) : nullptr;
  if (!source) return false;
  try {
    out = source->driveState();
    return true;
  } catch (const ScriptError&) {
    return false;  // a car not fully wired reads as no car; its own hooks log why
  }
}

void TourPlayer::afterFrame() {
  if (!begun_ || over_) return;
  for (const ScenarioStep* a : oneFrame_)
    if (auto after = findStepKind(a->kind)->afterFrame) after(engine_, *a);
  oneFrame_.clear();
  // A reached step stays reached even if the condition stops holding, and reachedAt_ keeps the
  // first time.
  if (reached_) return;
  const TourStep& s = step();
  if (s.until.kind.empty()) {
    reached_ = true;
  } else {
    DriveState car;
    const bool haveCar = readCar(car);
    const TourConditionKind* kind = findTourCondition(s.until.kind);
    // "time" needs no car; any other condition counts as unmet while none can be read.
    reached_ = (haveCar || s.until.kind == "time") && kind->holds(car, s.until.value, elapsed());
  }
  if (reached_) reachedAt_ = elapsed();
}

float TourPlayer::elapsed() const {
  return engine_.time().time - stepStart_;
}

// Does not ask whether the step was reached; that is left to the caller. Past the last step it
// ends the tour.
bool TourPlayer::next() {
  if (over_) return false;
  if (index_ + 1 >= tour_.steps.size()) {
    leave();
    return false;
  }
  enter(index_ + 1, true);
  return true;
}

bool TourPlayer::back() {
  if (over_ || index_ == 0) return false;
  enter(index_ - 1, false);
  return true;
}

void TourPlayer::leave() {
  // A second call must not write the saved values over changes made since the tour ended.
  if (over_) return;
  over_ = true;
  lit_.clear();
  engine_.time().timeScale = timeScaleBefore_;
  inspector_.showPowerPath = powerPathBefore_;
}

std::string TourPlayer::waitingFor() const {
  const TourStep& s = step();
  if (s.until.kind.empty()) return "";
  return findTourCondition(s.until.kind)->describe(s.until.value);
}

}  // namespace cm
