// The shipped scenes (content/scenes/index.json) behind the headless engine:
// opens a scene by index through the scene registry and reaches its objects
// and controls by name, as a player would.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/files/scene_registry.h"
#include "platform/ui.h"
#include "support/headless.h"

namespace cm::test {

class AppFlow {
 public:
  AppFlow() {
    auto registry = std::make_unique<SceneRegistry>();
    std::string error;
    if (!registry->addFromIndex(CARMECH_CONTENT_DIR "/scenes/index.json", error))
      throw std::runtime_error("scene index: " + error);
    h.engine.setSceneLoading(std::move(registry));
  }

  // Loads scene `index` in the background and runs frames until it has replaced
  // the current scene and its components have started.
  void open(int index, float dt = 1.0f / 60.0f) {
    auto progress = h.engine.sceneLoading().loadSceneAsync(index);
    for (int i = 0; i < 30 && !progress->isDone; ++i) h.frames(1, dt);
    if (!progress->isDone || progress->failed)
      throw std::runtime_error("scene " + std::to_string(index) + ": " + progress->error);
    h.frames(1, dt);
  }
  // Runs frames until scene `index` is the active one; the frames it took, or -1.
  int framesUntilScene(int index, int limit = 30) {
    for (int i = 1; i <= limit; ++i) {
      h.frames(1);
      if (h.engine.sceneLoading().activeSceneIndex() == index) return i;
    }
    return -1;
  }

  SceneObject& object(const std::string& name) {
    Ref<SceneObject> o = h.engine.find(name);
    if (!o) throw std::runtime_error("no object '" + name + "' in the scene");
    return o.get();
  }
  template <class T>
  T& on(const std::string& name) {
    T* c = object(name).findComponent<T>();
    if (!c) throw std::runtime_error("object '" + name + "' lacks the component");
    return *c;
  }
  bool shown(const std::string& name) { return object(name).activeSelf(); }
  void click(const std::string& button) { on<Button>(button).press(); }
  StoredSettings& settings() { return h.engine.settings(); }

  Headless h;
};

}  // namespace cm::test
