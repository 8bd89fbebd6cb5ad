// What a component may ask of the engine. The engine implements it; tests
// run the real headless engine behind it.
#pragma once

#include <memory>
#include <string>
#include <typeindex>

#include "platform/math.h"
#include "platform/ref.h"

namespace cm {

struct Time;
class Log;
struct Input;
struct Screen;
class StoredSettings;
class SceneLoading;
class DebugDraw;
class SceneObject;
class Component;
struct Prefab;
struct AdvertServices;

class World {
 public:
  virtual ~World() = default;

  virtual Time& time() = 0;
  virtual Log& log() = 0;
  virtual Input& input() = 0;
  virtual Screen& screen() = 0;
  virtual StoredSettings& settings() = 0;
  virtual SceneLoading& sceneLoading() = 0;
  virtual Random& random() = 0;
  // The app-wide advert services (primary and fallback video).
  virtual AdvertServices adverts() = 0;

  // A new empty object in the current scene, live at once.
  virtual SceneObject& createObject(const std::string& name) = 0;
  // Handles see the object as gone at once; its memory goes at the end of the frame.
  virtual void destroy(SceneObject& object) = 0;
  // A template instantiated at a world pose; empty (with an error logged) when it cannot be built.
  virtual Ref<SceneObject> instantiate(const Prefab& prefab, Vec3 position, Quat rotation) = 0;
  // The first live object of that name, empty when none.
  virtual Ref<SceneObject> find(const std::string& name) = 0;

  // Engine services (physics, audio, particles) by type; nullptr when the scene has none.
  template <class T>
  T* service() {
    return static_cast<T*>(findService(std::type_index(typeid(T))));
  }
  virtual void* findService(std::type_index type) = 0;

  // Notifications from scene objects.
  virtual void componentAdded(Component& c) = 0;
  virtual void activeStateChanged(Component& c) = 0;
};

}  // namespace cm
