// Scene storage: owns every object of the loaded scene and the scene's
// systems. Objects go away at the end of the frame in which they were destroyed.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/hook_list.h"
#include "engine/scene_system.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace cm {

class Scene {
 public:
  explicit Scene(std::string name = "") : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  SceneObject& add(std::unique_ptr<SceneObject> obj);
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
  // Frees objects whose life has ended, after detaching them from the hierarchy.
  void collectDestroyed();

  // Components in creation order, for the loop (owned by their objects).
  std::vector<Component*>& components() { return components_; }
  // Gives c the next place in the order; it waits to be started.
  void addComponent(Component& c);
  // The loop order the next component added will get.
  std::uint64_t nextLoopOrder() const { return nextLoopOrder_; }

  // What each pass of the loop visits: for a per-frame hook (one bit of
  // LoopHook), the active components whose type overrides it and the active
  // ones not yet started; the engine inserts a component as it becomes
  // active, and a pass drops those it finds inactive or with nothing to do.
  HookList& hookList(unsigned loopHook) { return hookLists_[loopHook >> 1]; }
  // Components not started yet, active or not.
  HookList& unstarted() { return unstarted_; }

  // Objects that came from the scene's file, as opposed to those created or
  // instantiated while it runs: saving the scene writes only these.
  void markSceneData(SceneObject& o) { sceneData_.emplace_back(o); }
  const std::vector<Ref<SceneObject>>& sceneData() const { return sceneData_; }

  // The templates an instantiated object came from: the outermost one first,
  // the object's own template last. The template loader refuses a template
  // already in the chain of the object that asks for it. None for objects of
  // the scene's file or made at run time.
  using TemplateChain = std::vector<std::string>;
  void setTemplateChain(const SceneObject& o, std::shared_ptr<const TemplateChain> chain) {
    templateChains_[&o] = std::move(chain);
  }
  std::shared_ptr<const TemplateChain> templateChain(const SceneObject& o) const {
    auto it = templateChains_.find(&o);
    return it == templateChains_.end() ? nullptr : it->second;
  }

  template <class T>
  T* system() {
    auto it = systems_.find(std::type_index(typeid(T)));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  void* system(std::type_index t) {
    auto it = systems_.find(t);
    return it == systems_.end() ? nullptr : it->second.get();
  }
  template <class T>
  T& addSystem(std::unique_ptr<T> s) {
    T& ref = *s;
    systemOrder_.push_back(s.get());
    systems_[std::type_index(typeid(T))] = std::move(s);
    return ref;
  }
  const std::vector<SceneSystem*>& systems() const { return systemOrder_; }

 private:
  std::string name_;
  // Systems go last: objects' components may hold engine resources of systems.
  std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
  std::vector<SceneSystem*> systemOrder_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;
  std::uint64_t nextLoopOrder_ = 1;
  HookList hookLists_[3];
  HookList unstarted_;
  std::vector<Ref<SceneObject>> sceneData_;
  std::unordered_map<const SceneObject*, std::shared_ptr<const TemplateChain>> templateChains_;
};

}  // namespace cm
