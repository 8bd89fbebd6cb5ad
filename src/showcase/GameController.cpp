/*
 * Polls the keys once per frame and passes each press on to the selected car, its view points, the
 * stand, the help object or the clock. Selecting a car moves three things together: the Enable
 * flag, the current view points and the camera's target. Time scale changes go through one method,
 * which keeps the clock, the physics step and the label in agreement. The start hook has to run
 * first, as it selects a car and records the unscaled physics step that later changes are computed
 * from.
 */
#include "showcase/GameController.h"

#include <cmath>
#include <cstdio>

#include "platform/input.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "platform/world.h"

namespace cm {

std::string formatTimeScale(float value) {
  // Rounded to tenths with exact ties away from zero (1.25 shows 1.3, where
  // printf would round to even). A float times ten is exact in a double, so
  // the tie test sees the float's own value.
  const double tenths = std::round(static_cast<double>(value) * 10);
  // Large enough for the biggest finite float, which has 39 integer digits.
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", tenths / 10);
  std::string s = text;
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  // A small negative value rounds to negative zero: -0.04 prints as "-0.0", is cut to "-0" and
  // ends as "0".
  if (s == "-0") s = "0";
  return s;
}

void GameController::onStart() {
  CurrentCarIndex = 0;
  SelectCar(0);
  // Must be read before the first SetTimeScale call, which multiplies it; the field's initial 0
  // would give a zero physics step.
  FixedDeltaTimeStart = world().time().fixedDeltaTime;
  SetTimeScale(1);
  Instance = *this;
}

void GameController::SelectCar(int index) {
  // CurrentCar is still empty on the first call. The old car is disabled before the new one is
  // enabled, so a list of one car, which wraps to itself, ends up enabled.
  if (CurrentCar) CurrentCar->Enable = false;
  CurrentCarIndex = index;
  // Cars must hold at least one entry. With three cars, index 3 wraps to 0.
  if (index >= Cars.length()) CurrentCarIndex = 0;
  CurrentCar = Cars[CurrentCarIndex];
  CurrentCar->Enable = true;
  CurrebtViewPoints = CurrentCar->object().getComponent<ViewPoints>();
  CameraController->SetViewPoints(CurrebtViewPoints);
}

// Scaling starts from the recorded step, not the current one, so repeated changes do not compound:
// a start step of 0.02 s becomes 0.01 s at scale 0.5, whatever the scale was before.
void GameController::SetTimeScale(float newScale) {
  Time& t = world().time();
  t.timeScale = newScale;
  TimeScaleText->text = "Time scale: " + formatTimeScale(t.timeScale);
  // At 0 the step keeps its last length: a zero step would stop physics for good.
  if (newScale > 0) t.fixedDeltaTime = FixedDeltaTimeStart * newScale;
}

void GameController::onFrame() {
  const Input& input = world().input();
  if (input.getKeyDown(ShowHideHelp)) HelpText->setActive(!HelpText->activeInHierarchy());
  // Handled before the view key, so when both go down in one frame the new car's view advances.
  if (input.getKeyDown(SetNextCar)) SelectCar(CurrentCarIndex + 1);
  if (input.getKeyDown(SetNextView)) CurrebtViewPoints->SettNextPoint();
  // The step stops at the limit instead of passing it: with the defaults, 1.9 goes to 2, not 2.1.
  if (input.getKeyDown(PlusTimeScale))
    SetTimeScale(moveTowards(world().time().timeScale, MaxTimeScale, TimeStepScale));
  if (input.getKeyDown(MinusTimeScale))
    SetTimeScale(moveTowards(world().time().timeScale, MinTimeScale, TimeStepScale));
  if (input.getKeyDown(InteractionKey)) InteractionStand->SetNextRegime();
}

void GameController::describe(TypeBuilder<GameController>& t) {
  t.field("Cars", &GameController::Cars);
  t.field("CameraController", &GameController::CameraController);
  t.field("InteractionStand", &GameController::InteractionStand);
  t.field("MaxTimeScale", &GameController::MaxTimeScale);
  t.field("MinTimeScale", &GameController::MinTimeScale);
  t.field("TimeStepScale", &GameController::TimeStepScale);
  t.field("TimeScaleText", &GameController::TimeScaleText);
  t.field("HelpText", &GameController::HelpText);
  t.field("ShowHideHelp", &GameController::ShowHideHelp);
  t.field("SetNextCar", &GameController::SetNextCar);
  t.field("SetNextView", &GameController::SetNextView);
  t.field("InteractionKey", &GameController::InteractionKey);
  t.field("PlusTimeScale", &GameController::PlusTimeScale);
  t.field("MinusTimeScale", &GameController::MinusTimeScale);
}
CM_REGISTER_COMPONENT(GameController)

}  // namespace cm
