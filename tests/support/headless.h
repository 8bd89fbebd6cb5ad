// The one headless fixture for tests and benchmarks: a real engine on a
// manual clock, seeded random numbers, the log captured, no window or sound.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/files/scene_file.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace cm::test {

class Headless {
 public:
  // Templates ("@path" fields) instantiate from their files, as in the program.
  explicit Headless(uint32_t seed = 1) {
    engine.random().seed(seed);
    installTemplateLoader(engine);
  }

  Engine engine;

  SceneObject& object(const std::string& name, Vec3 position = {}) {
    SceneObject& o = engine.createObject(name);
    o.node().setPosition(position);
    return o;
  }
  // An object outside the scene: its components get their creation hooks only
  // at build(), so a test can fill in their fields first, as the scene loader does.
  SceneObject& staged(const std::string& name, Vec3 position = {}) {
    staged_.push_back(engine.newStagedObject(name));
    staged_.back()->node().setPosition(position);
    return *staged_.back();
  }
  // Moves every staged object into the scene and runs the creation hooks.
  void build() {
    engine.adopt(std::move(staged_));
    staged_.clear();
  }

  // Adds the engine's implementation of an interface by its registered name
  // ("AudioSource", "Rigidbody", ...), as scene files do.
  template <class T>
  T& add(SceneObject& o, const std::string& registeredName) {
    const TypeInfo* type = TypeRegistry::instance().find(registeredName);
    if (!type) throw std::logic_error("no component type registered as " + registeredName);
    return dynamic_cast<T&>(o.addComponent(type->create()));
  }

  // Runs frames of `dt` real seconds.
  void frames(int n, float dt = 1.0f / 60.0f) { engine.runFrames(n, dt); }
  void seconds(float gameSeconds, float dt = 1.0f / 60.0f) { engine.runFor(gameSeconds, dt); }

  Log& log() { return engine.log(); }
  int errors() const { return const_cast<Engine&>(engine).log().count(LogLevel::Error); }
  std::string allLog() {
    std::string s;
    for (const auto& e : engine.log().entries())
      s += std::string(toString(e.level)) + ": " + e.message + "\n";
    return s;
  }

 private:
  std::vector<std::unique_ptr<SceneObject>> staged_;
};

}  // namespace cm::test
