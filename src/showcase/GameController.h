// The showcase scene's controller: which car takes the player's input, which
// view points the orbit camera follows, the help overlay, the time scale
// (with the physics step scaled along, so steps per real second stay the
// same) and the stand's next regime, all from keys.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/reflect.h"
#include "platform/ui.h"
#include "showcase/CameraController.h"
#include "showcase/CarController.h"
#include "showcase/InteractionStand.h"
#include "showcase/ViewPoints.h"

namespace cm {

class GameController : public Component {
 public:
  Array<Ref<CarController>> Cars;  // in selection order
  Ref<cm::CameraController> CameraController;
  Ref<cm::InteractionStand> InteractionStand;
  float MaxTimeScale = 2;
  float MinTimeScale = 0;
  float TimeStepScale = 0.2f;  // change per key press
  Ref<Text> TimeScaleText;
  Ref<SceneObject> HelpText;
  int CurrentCarIndex = 0;
  Ref<CarController> CurrentCar;
  Ref<ViewPoints> CurrebtViewPoints;
  float FixedDeltaTimeStart = 0;  // s, the physics step the scene started with
  // Keys by their input names.
  std::string ShowHideHelp = "f1";
  std::string SetNextCar = "c";
  std::string SetNextView = "v";
  std::string InteractionKey = "e";
  std::string PlusTimeScale = "keypad +";
  std::string MinusTimeScale = "keypad -";

  // The controller of the running showcase, set at start.
  inline static Ref<GameController> Instance;

  // Run-time handles are named too, so a missing one is reported by name.
  GameController() {
    CurrentCar.setFieldName("CurrentCar");
    CurrebtViewPoints.setFieldName("CurrebtViewPoints");
  }

  void onStart() override;
  void onFrame() override;

  static void describe(TypeBuilder<GameController>& t);

 private:
  void SelectCar(int index);
  void SetTimeScale(float newScale);
};

// A time scale as the label shows it: at least one integer digit, at most one
// decimal, rounded with ties away from zero ("1.2", "2", "0", 1.25 as "1.3").
std::string formatTimeScale(float value);

}  // namespace cm
