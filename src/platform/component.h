// The base of every component: the hooks the loop calls and the services a
// component may reach. Components reach the engine only through World.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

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

// The per-frame hooks, as bits: which of them a component type overrides.
enum LoopHook : unsigned { kPhysicsStepHook = 1, kFrameHook = 2, kLateFrameHook = 4, kEveryLoopHook = 7 };

class Component;

// The per-frame hooks that C overrides, known at compile time: a hook that C
// does not override names Component's own member. The loop calls a
// component only in the passes of the hooks its type overrides.
template <class C>
constexpr unsigned loopHooksOf() {
  using Hook = void (Component::*)();
  unsigned hooks = 0;
  if constexpr (!std::is_same_v<decltype(&C::onPhysicsStep), Hook>) hooks |= kPhysicsStepHook;
  if constexpr (!std::is_same_v<decltype(&C::onFrame), Hook>) hooks |= kFrameHook;
  if constexpr (!std::is_same_v<decltype(&C::onLateFrame), Hook>) hooks |= kLateFrameHook;
  return hooks;
}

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
  // The per-frame hooks this component's type overrides (every one when the
  // type is not known: a component handed over already made).
  unsigned loopHooks() const { return loopHooks_; }
  // Its place in the scene's order of components: later ones have higher numbers.
  std::uint64_t loopOrder() const { return loopOrder_; }

 private:
  friend class SceneObject;
  friend class LifecycleAccess;
  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enableHookActive_ = false;
  unsigned loopHooks_ = kEveryLoopHook;
  std::uint64_t loopOrder_ = 0;
};

// Engine-side access to the lifecycle flags.
class LifecycleAccess {
 public:
  static void setCreated(Component& c) { c.created_ = true; }
  static void setStarted(Component& c) { c.started_ = true; }
  static void setEnableHookActive(Component& c, bool on) { c.enableHookActive_ = on; }
  static void setType(Component& c, const TypeInfo* t) { c.type_ = t; }
  static void kill(Component& c) { c.endLife(); }
  static void setLoopHooks(Component& c, unsigned hooks) { c.loopHooks_ = hooks; }
  static void setLoopOrder(Component& c, std::uint64_t order) { c.loopOrder_ = order; }
};

}  // namespace cm
