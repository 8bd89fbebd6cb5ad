// The runtime behind World: time, log, input, screen, settings, the current
// scene and the loop. The host (desktop window, scenario runner, test) calls
// frame() once per frame with the real duration of that frame; the engine
// never blocks or loops on its own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/local_adverts.h"
#include "engine/scene.h"
#include "platform/debug_draw.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene_loading.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/world.h"

namespace cm {

// Scene loading as the engine drives it: polled once per frame at the swap point.
class EngineSceneLoading : public SceneLoading {
 public:
  // Advances background work; may replace the scene (Engine::replaceScene).
  virtual void endOfFrame(class Engine& engine) = 0;
};

// Settings kept in memory only (tests, and the fallback when no file can be used).
class MemorySettings : public StoredSettings {
 public:
  bool hasKey(const std::string& key) const override { return values_.count(key) > 0; }
  int getInt(const std::string& key, int fallback) const override;
  void setInt(const std::string& key, int value) override { values_[key] = value; }
  bool save() override { return true; }
  const std::map<std::string, int>& values() const { return values_; }

 private:
  std::map<std::string, int> values_;
};

enum class Hook { Create, Start, Enable, Disable, Frame, PhysicsStep, LateFrame, TriggerEnter, DrawSelected };
const char* toString(Hook h);

class Engine : public World {
 public:
  Engine();
  ~Engine() override;

  // ---- World ----
  Time& time() override { return time_; }
  Log& log() override { return log_; }
  Input& input() override { return input_; }
  Screen& screen() override { return screen_; }
  StoredSettings& settings() override { return *settings_; }
  SceneLoading& sceneLoading() override { return *sceneLoading_; }
  Random& random() override { return random_; }
  AdvertServices adverts() override { return localAdverts_.services(); }
  SceneObject& createObject(const std::string& name) override;
  void destroy(SceneObject& object) override;
  Ref<SceneObject> instantiate(const Prefab& prefab, Vec3 position, Quat rotation) override;
  Ref<SceneObject> find(const std::string& name) override;
  void* findService(std::type_index type) override { return scene_->system(type); }
  void componentAdded(Component& c) override;
  void activeStateChanged(Component& c) override;

  // ---- the loop ----
  // One frame of real duration `realSeconds`.
  void frame(float realSeconds);
  // Convenience for tests and the headless program.
  void runFrames(int count, float realSeconds);
  // Runs until `seconds` of game time have passed at the given real frame duration.
  void runFor(float gameSeconds, float realSeconds = 1.0f / 60.0f);
  // Whether the game is suspended, as a phone suspends an app while something
  // else has the screen: a full-screen advert, or the host's page hidden. A
  // suspended frame moves nothing: only the real-time clock advances, no hook
  // or physics step runs, no sound is rendered, scene loads wait; when it
  // ends, the game goes on where it stood.
  bool suspended() const { return hostSuspended_ || localAdverts_.fullScreen() != nullptr; }
  // The host's own reason: its page or window is hidden.
  void setHostSuspended(bool hidden) { hostSuspended_ = hidden; }

  // ---- scenes ----
  Scene& scene() { return *scene_; }
  // An object that is not in any scene yet; the loader fills it and then hands it to adopt().
  std::unique_ptr<SceneObject> newStagedObject(const std::string& name);
  // Moves staged objects into the current scene and runs their creation and enable hooks.
  void adopt(std::vector<std::unique_ptr<SceneObject>> objects);
  // Replaces the current scene (disable hooks for the old one) with `scene` and its objects.
  void replaceScene(std::unique_ptr<Scene> scene, std::vector<std::unique_ptr<SceneObject>> objects);
  // Creates the scene system T for the current scene if it has none.
  template <class T, class... Args>
  T& ensureSystem(Args&&... args) {
    if (T* s = scene_->system<T>()) return *s;
    return scene_->addSystem(std::make_unique<T>(std::forward<Args>(args)...));
  }

  // ---- pluggable services ----
  void setSettings(std::unique_ptr<StoredSettings> s) { settings_ = std::move(s); }
  void setSceneLoading(std::unique_ptr<EngineSceneLoading> s) { sceneLoading_ = std::move(s); }
  EngineSceneLoading& engineSceneLoading() { return *sceneLoading_; }
  // The advert services behind adverts(): local ones, app-wide, kept across scene loads.
  LocalAdvertServices& localAdverts() { return localAdverts_; }
  using Instantiator = std::function<Ref<SceneObject>(Engine&, const Prefab&, Vec3, Quat)>;
  void setInstantiator(Instantiator f) { instantiator_ = std::move(f); }
  // An app-wide service the loop advances once a frame, after the physics
  // steps and before the frame hooks (so, like input, what it reports is
  // there for this frame's hooks), in the order they were added.
  void addFrameService(std::function<void()> advance) { frameServices_.push_back(std::move(advance)); }

  // ---- hooks ----
  // Calls one hook, catching and logging what the component throws.
  template <class F>
  void callHook(Component& c, Hook hook, F&& fn) {
    RunningHook running(runningHook_, c);
    try {
      fn();
    } catch (const std::exception& e) {
      reportHookError(c, hook, e.what());
    }
  }
  // The component whose hook is running (the innermost one, when a hook
  // causes another); nullptr between hooks.
  Component* runningHookComponent() const { return runningHook_; }
  void reportHookError(Component& c, Hook hook, const std::string& what);

  // ---- debug drawing of the selected object ----
  void select(Ref<SceneObject> obj) { selected_ = obj; }
  // Runs the selected object's draw hooks; the shapes are left in debugDraw().
  void drawSelected();
  DebugDraw& debugDraw() { return debugDraw_; }

 private:
  void ensureStarted(Component& c);
  void runPendingStarts();
  void suspendedFrame();
  void create(Component& c);
  template <class F>
  void forEachActive(Hook hook, unsigned loopHook, F&& call);

  // Sets the running hook's component for one call and restores the outer one, exceptions included.
  class RunningHook {
   public:
    RunningHook(Component*& slot, Component& c) : slot_(slot), outer_(slot) { slot_ = &c; }
    ~RunningHook() { slot_ = outer_; }
    RunningHook(const RunningHook&) = delete;
    RunningHook& operator=(const RunningHook&) = delete;

   private:
    Component*& slot_;
    Component* outer_;
  };

  Component* runningHook_ = nullptr;
  Time time_;
  Log log_;
  Input input_;
  Screen screen_;
  Random random_;
  LocalAdvertServices localAdverts_{log_};
  std::unique_ptr<StoredSettings> settings_;
  std::unique_ptr<EngineSceneLoading> sceneLoading_;
  Instantiator instantiator_;
  std::vector<std::function<void()>> frameServices_;
  std::unique_ptr<Scene> scene_;
  Ref<SceneObject> selected_;
  bool hostSuspended_ = false;
  DebugDraw debugDraw_;
};

}  // namespace cm
