// The base of every component: the hooks the loop calls and the services a
// component may reach. Components reach the engine only through World.
#pragma once

#include <string>

#include "platform/lifetime.h"
#include "platform/ref.h"

namespace cm {

class SceneObject;
class Node;
class World;
class Collider;
class DebugDraw;
struct Time;
class Log;
struct TypeInfo;

class Component : public Lifetime {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& object() const { return *object_; }
  Node& node() const;
  World& world() const;
  const Time& time() const;
  Log& log() const;

  bool enabled() const { return enabled_; }
  // Enabling or disabling calls the enable or disable hook when the
  // component's active state changes.
  void setEnabled(bool on);
  // Enabled and its object active in the hierarchy: only then does the loop call it.
  bool isActiveAndEnabled() const;
  // The registered type name, or the C++ type name of an unregistered component.
  std::string typeName() const;
  const TypeInfo* typeInfo() const { return type_; }

  // Hooks. The loop catches errors around each call.
  virtual void onCreate() {}
  virtual void onStart() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onFrame() {}
  virtual void onPhysicsStep() {}
  virtual void onLateFrame() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onDrawSelected(DebugDraw& /*draw*/) {}

  // Lifecycle bookkeeping, driven by the engine.
  bool created() const { return created_; }
  bool started() const { return started_; }
  // Whether the enable hook has run without a matching disable hook.
  bool enableHookActive() const { return enableHookActive_; }

 private:
  friend class SceneObject;
  friend class LifecycleAccess;
  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enableHookActive_ = false;
};

// Engine-side access to the lifecycle flags.
class LifecycleAccess {
 public:
  static void setCreated(Component& c) { c.created_ = true; }
  static void setStarted(Component& c) { c.started_ = true; }
  static void setEnableHookActive(Component& c, bool on) { c.enableHookActive_ = on; }
  static void setType(Component& c, const TypeInfo* t) { c.type_ = t; }
  static void kill(Component& c) { c.endLife(); }
};

}  // namespace cm
