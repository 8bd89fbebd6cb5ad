// The driving level: creates the car the menu chose at the spawn point, puts
// it back on its wheels on request, and loads the main menu in the background
// while a needle turns.
#pragma once

#include <memory>

#include "app/carmanager.h"
#include "platform/component.h"
#include "platform/prefab.h"
#include "platform/reflect.h"
#include "platform/scene_loading.h"

namespace cm {

class levlemanager : public Component {
 public:
  // Car templates by the stored "selectedcar": 0 car 1, 1 car 2.
  Array<Prefab> cars;
  Ref<Node> spawnpoint;
  Ref<SceneObject> spawnedcar;
  Ref<cm::carmanager> carmanager;  // the created car's
  std::shared_ptr<const SceneLoadProgress> loadingOperation;
  bool loading = false;
  // Hidden when the menu starts loading; the created car's `disables` after the start hook.
  Ref<SceneObject> mainmenueobjects;
  Ref<SceneObject> loadingobjects;
  Ref<SceneObject> niddel;

  void Reset();
  void home();

  void onStart() override;
  void onFrame() override;

  static void describe(TypeBuilder<levlemanager>& t);
};

}  // namespace cm
