// A scene object: name, tag, active flag, one node and its components.
// Objects and their components are owned by the scene (through World).
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/component.h"
#include "platform/lifetime.h"
#include "platform/node.h"
#include "platform/ref.h"

namespace cm {

class World;

class SceneObject : public Lifetime {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(const std::string& t) const { return tag_ == t; }

  Node& node() { return node_; }
  const Node& node() const { return node_; }
  World& world() const { return *world_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Changes the own active flag; components whose active state changes get
  // their enable or disable hook, descendants included.
  void setActive(bool on);

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    LifecycleAccess::setLoopHooks(*c, loopHooksOf<T>());
    T& ref = *c;
    addComponent(std::move(c));
    return ref;
  }
  Component& addComponent(std::unique_ptr<Component> c);

  // The first component of type T (or derived from it), empty when none.
  template <class T>
  Ref<T> getComponent() const {
    return Ref<T>(findComponent<T>());
  }
  template <class T>
  T* findComponent() const {
    for (const auto& c : components_)
      if (c->alive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<Ref<T>> getComponents() const {
    std::vector<Ref<T>> out;
    for (const auto& c : components_)
      if (c->alive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.emplace_back(*t);
    return out;
  }
  // Searches this object and its descendants, depth first.
  template <class T>
  Ref<T> getComponentInChildren() const {
    if (T* t = findComponent<T>()) return Ref<T>(t);
    for (Node* ch : node_.children())
      if (auto r = ch->object().getComponentInChildren<T>()) return r;
    return {};
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Whether the scene runs this object's hooks yet (objects being loaded are not live).
  bool live() const { return live_; }
  void setLive(bool on) { live_ = on; }
  // Marks the object and its components as gone for every handle.
  void markDestroyed();
  // Recomputes activeInHierarchy for this subtree after a re-parent.
  void onHierarchyChanged();

 private:
  void refreshActive(bool notify);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool live_ = false;
  Node node_{*this};
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace cm
