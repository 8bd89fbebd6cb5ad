// The main menu: picks one of the two cars on their display stands, cycles
// the chosen display between opaque, transparent and no body, schedules a
// graphics quality level (rescaling the first-start resolution) and loads the
// driving level in the background while a needle turns. The chosen car
// reaches the level through the stored setting "selectedcar".
#pragma once

#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/reflect.h"
#include "platform/scene_loading.h"

namespace cm {

class mainmenuescript : public Component {
 public:
  Ref<SceneObject> car1pos;  // car 1's display: shown for car 1, hidden for car 2
  int selectedcar = 1;       // the chosen car, 1 or 2
  Ref<SceneObject> car1op;
  Ref<SceneObject> car1trans;
  Ref<SceneObject> car2op;
  Ref<SceneObject> car2trans;
  int car1stste = 1;  // view state of car 1's display: 1 opaque, 2 transparent, 3 none
  int car2state = 1;
  std::shared_ptr<const SceneLoadProgress> loadingOperation;
  bool loading = false;
  Ref<SceneObject> mainmenueobjects;  // hidden when loading starts
  Ref<SceneObject> loadingobjects;    // shown when loading starts
  Ref<SceneObject> niddel;            // the loading needle
  Ref<SceneObject> secloading;        // overlay while a quality change is applied
  float secloadingtime = 0;           // game time after which a pending quality change applies, s
  float secloadingtimed = 0;          // game time after which the overlay hides, s
  int valu = 0;                       // the pending quality level
  bool qualdone = false;              // a quality change is pending
  // The fallback video service's numeric game identifier and test-mode flag (scene data).
  std::string gameId;
  bool testMode = false;

  void car1();
  void car2();
  void changecarstate();
  void setquality(int val);
  void play();

  void onStart() override;
  void onFrame() override;

  static void describe(TypeBuilder<mainmenuescript>& t);

 private:
  void storeSelectedCar(int index);
};

}  // namespace cm
