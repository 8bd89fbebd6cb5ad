// Car 1 from its template on a flat ground, driven through the controls the
// template binds, as a player would.
#pragma once

#include <string>

#include "drivetrain/car1/clutch.h"
#include "drivetrain/car1/differential.h"
#include "drivetrain/car1/ecu.h"
#include "drivetrain/car1/gearmeshscript.h"
#include "engine/files/scene_file.h"
#include "engine/physics/colliders.h"
#include "engine/physics/wheel_impl.h"
#include "feedback/audiosystem.h"
#include "feedback/hudmanager.h"
#include "platform/ui.h"
#include "support/headless.h"

namespace cm::test {

class Car1Drive {
 public:
  static constexpr float kStep = 0.02f;  // one physics step per frame

  explicit Car1Drive(Vec3 spawn = {0, 0.6f, 0}, float headingDeg = 0) {
    SceneObject& g = h.object("ground", {0, -0.5f, 0});
    g.addComponent<BoxCollider>().size = {2000, 1, 2000};
    std::string error;
    Ref<SceneObject> root = instantiateTemplate(h.engine, CARMECH_CONTENT_DIR "/cars/car1.json", spawn,
                                                Quat::euler(0, headingDeg, 0), &error);
    if (!root) throw std::runtime_error("car 1 template: " + error);
    car = &root.get();
    unit = car->findComponent<ecu>();
    pedal = car->findComponent<clutch>();
    box = car->findComponent<GEARMESHSCRIPT>();
    diff = car->findComponent<differential>();
    hud = car->findComponent<hudmanager>();
    sounds = car->findComponent<audiosystem>();
  }

  template <class T>
  T& control(const std::string& name) {
    Ref<SceneObject> o = h.engine.find(name);
    return *o->getComponent<T>();
  }
  HoldControl& hold(const std::string& name) { return control<HoldControl>(name); }
  void press(const std::string& button) { control<Button>(button).press(); }
  void throttle(float v) { control<Slider>("acceleratorpedal").setValue(v); }

  void run(float seconds) { h.seconds(seconds, frameTime); }
  // Runs until `done` holds or `limit` seconds pass; the game time it took.
  template <class F>
  float runUntil(F done, float limit) {
    const float t0 = h.engine.time().time;
    while (!done() && h.engine.time().time - t0 < limit) h.frames(1, frameTime);
    return h.engine.time().time - t0;
  }

  // Turns the key and holds it until the engine runs.
  void startEngine() {
    hold("startkey").press();
    runUntil([&] { return unit->start; }, 4);
    hold("startkey").release();
  }
  // Opens the clutch, changes gear with `button` `times` times, closes the clutch.
  void shift(const std::string& button, int times = 1) {
    hold("clutchpedal").press();
    run(0.1f);
    for (int i = 0; i < times; ++i) press(button);
    run(0.1f);
    hold("clutchpedal").release();
  }

  float forwardTravel() const { return dot(car->node().position() - start_, forward_); }
  PhysicsWheel& wheel(int i) { return *unit->wheels[i]; }
  float crankspeed() const { return unit->crankspeed; }

  Headless h;
  float frameTime = kStep;  // s per frame; physics still steps every kStep
  SceneObject* car = nullptr;
  ecu* unit = nullptr;
  clutch* pedal = nullptr;
  GEARMESHSCRIPT* box = nullptr;
  differential* diff = nullptr;
  hudmanager* hud = nullptr;
  audiosystem* sounds = nullptr;

  void markStart() {
    start_ = car->node().position();
    forward_ = car->node().forward();
  }

 private:
  Vec3 start_;
  Vec3 forward_{0, 0, 1};
};

}  // namespace cm::test
