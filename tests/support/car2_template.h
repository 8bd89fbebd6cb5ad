// Car 2 from its template file on the test track, driven through its bound
// on-screen controls as a player would. Shared by the integration tests and
// the benchmark.
#pragma once

#include <stdexcept>
#include <string>

#include "drivetrain/car2/ecut2.h"
#include "engine/files/scene_file.h"
#include "platform/ui.h"
#include "support/headless.h"
#include "support/test_track.h"

namespace cm::test {

struct Car2 {
  Headless& h;
  SceneObject* root = nullptr;
  ecut2* unit = nullptr;

  explicit Car2(Headless& headless, Vec3 at = {0, 0.6f, 0}) : h(headless) {
    buildTestTrack(h);
    std::string error;
    Ref<SceneObject> car =
        instantiateTemplate(h.engine, CARMECH_CONTENT_DIR "/cars/car2.json", at, Quat::identity(), &error);
    if (!car) throw std::runtime_error("car 2 template: " + error);
    root = &car.get();
    unit = root->findComponent<ecut2>();
  }

  SceneObject& part(const std::string& name) const {
    Ref<SceneObject> o = h.engine.find(name);
    if (!o) throw std::runtime_error("car 2 has no part '" + name + "'");
    return o.get();
  }
  template <class T>
  T& on(const std::string& name) const {
    T* c = part(name).findComponent<T>();
    if (!c) throw std::runtime_error("car 2 part '" + name + "' lacks the component");
    return *c;
  }

  // The controls.
  void press(const std::string& control) const { on<HoldControl>(control).press(); }
  void release(const std::string& control) const { on<HoldControl>(control).release(); }
  void click(const std::string& button) const { on<Button>(button).press(); }
  void accelerator(float value) const { on<Slider>("acceleratorslider").setValue(value); }

  // Start key, then wait until the engine runs (at most `seconds`).
  bool startEngine(float seconds = 5) const {
    press("startkey");
    release("startkey");
    for (float t = 0; t < seconds && !unit->start; t += 1.0f / 60) h.frames(1);
    return unit->start;
  }
  float mph() const { return unit->CurrentSpeed(); }
};

}  // namespace cm::test
