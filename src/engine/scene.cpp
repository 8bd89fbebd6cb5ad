/*
 * Adds objects and components to a scene and removes the dead ones. Objects own their components,
 * while the component list and the hook lists only refer to them, so those entries must go before
 * the objects do.
 */
#include "engine/scene.h"

#include <algorithm>

namespace cm {

Scene::~Scene() {
  // Components may release engine resources held by systems: objects first.
  components_.clear();
  objects_.clear();
  systemOrder_.clear();
  systems_.clear();
}

SceneObject& Scene::add(std::unique_ptr<SceneObject> obj) {
  SceneObject& ref = *obj;
  objects_.push_back(std::move(obj));
  return ref;
}

void Scene::addComponent(Component& c) {
  LifecycleAccess::setLoopOrder(c, nextLoopOrder_++);
  components_.push_back(&c);
  unstarted_.insert(c);
}

void Scene::collectDestroyed() {
  bool any = false;
  for (const auto& o : objects_) any |= !o->alive();
  if (!any) return;
  const auto gone = [](const Component& c) { return !c.object().alive(); };
  // Runs while the dead objects still exist, because the test reads each component's object.
  for (HookList& list : hookLists_) list.eraseIf(gone);
  unstarted_.eraseIf(gone);
  components_.erase(std::remove_if(components_.begin(), components_.end(), [&](Component* c) { return gone(*c); }),
                    components_.end());
  for (auto& o : objects_)
    if (!o->alive()) {
      o->node().detachAll();
      // Keyed by address, which a later object could reuse and so inherit the wrong chain.
      templateChains_.erase(o.get());
    }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->alive(); }),
                 objects_.end());
}

}  // namespace cm
