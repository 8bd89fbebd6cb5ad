// The loop calls each per-frame hook only on the components whose type has
// it, from lists it keeps as components are enabled, disabled, added and
// destroyed. These cases pin the order of calls those lists must give: the
// order of components, a component started where a pass first reaches it
// (whatever hooks its type has), changes during a pass seen by the rest of
// that pass, and components added during a pass waiting for the next.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/headless.h"

namespace cm {
namespace {

using Events = std::vector<std::string>;

// Records "name:hook" and runs the action set for that call, once. Made
// with the name and lists of `next`, so that the enable hook on adding it is
// recorded too.
struct Recording {
  std::string name;
  Events* events = nullptr;
  std::map<std::string, std::function<void()>>* actions = nullptr;
  static inline Recording* next = nullptr;
  Recording() : name(next->name), events(next->events), actions(next->actions) {}
  Recording(std::string n, Events* e, std::map<std::string, std::function<void()>>* a)
      : name(std::move(n)), events(e), actions(a) {}
  void record(const std::string& hook) {
    const std::string e = name + ":" + hook;
    events->push_back(e);
    auto it = actions->find(e);
    if (it == actions->end()) return;
    auto act = std::move(it->second);
    actions->erase(it);
    act();
  }
};

// Each type has a start hook, enable and disable hooks and at most one per-frame hook.
struct Starter : Component, Recording {
  void onStart() override { record("start"); }
  void onEnable() override { record("enable"); }
  void onDisable() override { record("disable"); }
};
struct Stepper : Starter {
  void onPhysicsStep() override { record("step"); }
};
struct Framer : Starter {
  void onFrame() override { record("frame"); }
};
struct Later : Starter {
  void onLateFrame() override { record("late"); }
};

static_assert(loopHooksOf<Starter>() == 0);
static_assert(loopHooksOf<Stepper>() == kPhysicsStepHook);
static_assert(loopHooksOf<Framer>() == kFrameHook);
static_assert(loopHooksOf<Later>() == kLateFrameHook);

struct HookOrder {
  test::Headless h;
  Events events;
  std::map<std::string, std::function<void()>> actions;
  std::map<std::string, Starter*> byName;

  HookOrder() { h.engine.time().fixedDeltaTime = 0.015625f; }

  // Adds a component of a kind: S stepper, F framer, L late, O start only.
  Starter& add(const std::string& name, char kind) {
    SceneObject& o = h.object(name);
    Recording made(name, &events, &actions);
    Recording::next = &made;
    Starter* c = nullptr;
    switch (kind) {
      case 'S': c = &o.addComponent<Stepper>(); break;
      case 'F': c = &o.addComponent<Framer>(); break;
      case 'L': c = &o.addComponent<Later>(); break;
      default: c = &o.addComponent<Starter>(); break;
    }
    byName[name] = c;
    return *c;
  }
  // A scene from words "name:K", in order; "name:K-" starts disabled.
  void build(const std::string& layout) {
    std::istringstream words(layout);
    for (std::string w; words >> w;) {
      Starter& c = add(w.substr(0, w.find(':')), w[w.find(':') + 1]);
      if (w.back() == '-') c.setEnabled(false);
    }
  }
  Starter& operator[](const std::string& name) { return *byName.at(name); }
  void frame() { h.frames(1, 0.015625f); }  // one physics step a frame
};

struct Case {
  const char* what;
  const char* scene;
  std::function<void(HookOrder&)> act;  // sets the actions after a settling frame
  int frames;
  Events expected;
};

TEST(HookOrder, PassesCallOnlyTheirHooksInComponentOrderAcrossChangesDuringThem) {
  const std::vector<Case> cases = {
      {"steady", "s:S f:F l:L o:O", [](HookOrder&) {}, 1, {"s:step", "f:frame", "l:late"}},
      {"a later one disabled in the frame pass", "s:S f:F l:L", [](HookOrder& t) {
         t.actions["f:frame"] = [&t] { t["l"].setEnabled(false); };
       }, 1, {"s:step", "f:frame", "l:disable"}},
      {"later ones enabled in the frame pass start and run there", "s:S f:F x:F- l:L o:O y:O-",
       [](HookOrder& t) {
         t.actions["f:frame"] = [&t] {
           t["x"].setEnabled(true);
           t["y"].setEnabled(true);
         };
       }, 1, {"s:step", "f:frame", "x:enable", "y:enable", "x:start", "x:frame", "y:start", "l:late"}},
      {"an earlier one enabled in the frame pass starts early in the late pass", "s:S w:O- f:F l:L",
       [](HookOrder& t) { t.actions["f:frame"] = [&t] { t["w"].setEnabled(true); }; }, 1,
       {"s:step", "f:frame", "w:enable", "w:start", "l:late"}},
      {"disabled and enabled again before the pass reaches it", "s:S f:F l:L", [](HookOrder& t) {
         t.actions["f:frame"] = [&t] {
           t["l"].setEnabled(false);
           t["l"].setEnabled(true);
         };
       }, 1, {"s:step", "f:frame", "l:disable", "l:enable", "l:late"}},
      {"disabled in the step, enabled in the frame pass", "s:S f:F l:L", [](HookOrder& t) {
         t.actions["s:step"] = [&t] { t["l"].setEnabled(false); };
         t.actions["f:frame"] = [&t] { t["l"].setEnabled(true); };
       }, 1, {"s:step", "l:disable", "f:frame", "l:enable", "l:late"}},
      {"its object deactivated in the frame pass", "s:S f:F l:L", [](HookOrder& t) {
         t.actions["f:frame"] = [&t] { t["l"].object().setActive(false); };
       }, 1, {"s:step", "f:frame", "l:disable"}},
      {"a later one destroyed in the frame pass", "s:S f:F l:L", [](HookOrder& t) {
         t.actions["f:frame"] = [&t] { t.h.engine.destroy(t["l"].object()); };
       }, 2, {"s:step", "f:frame", "l:disable", "s:step", "f:frame"}},
      {"one destroying itself", "s:S f:F g:F l:L", [](HookOrder& t) {
         t.actions["f:frame"] = [&t] { t.h.engine.destroy(t["f"].object()); };
       }, 2, {"s:step", "f:frame", "f:disable", "g:frame", "l:late", "s:step", "g:frame", "l:late"}},
      {"added in the frame pass: started in the late pass, framed next frame", "s:S f:F l:L o:O",
       [](HookOrder& t) {
         t.actions["f:frame"] = [&t] {
           t.add("n", 'F');
           t.add("m", 'O');
         };
       }, 2,
       {"s:step", "f:frame", "n:enable", "m:enable", "l:late", "n:start", "m:start",
        "s:step", "f:frame", "n:frame", "l:late"}},
      {"added in the step: started and framed in the same frame", "s:S f:F l:L", [](HookOrder& t) {
         t.actions["s:step"] = [&t] { t.add("n", 'F'); };
       }, 1, {"s:step", "n:enable", "f:frame", "n:start", "n:frame", "l:late"}},
      {"disabling itself in its start hook", "s:S f:F l:L", [](HookOrder& t) {
         t.actions["s:step"] = [&t] { t.add("q", 'F'); };
         t.actions["q:start"] = [&t] { t["q"].setEnabled(false); };
       }, 2, {"s:step", "q:enable", "f:frame", "q:start", "q:disable", "l:late", "s:step", "f:frame", "l:late"}},
      {"disabled before its pass and enabled at the frame's end keeps its place", "s:S f:F g:F l:L",
       [](HookOrder& t) {
         t.actions["s:step"] = [&t] { t["f"].setEnabled(false); };
         t.actions["l:late"] = [&t] { t["f"].setEnabled(true); };
       }, 2,
       {"s:step", "f:disable", "g:frame", "l:late", "f:enable", "s:step", "f:frame", "g:frame", "l:late"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HookOrder t;
    t.build(c.scene);
    t.frame();  // the start hooks
    t.events.clear();
    c.act(t);
    for (int i = 0; i < c.frames; ++i) t.frame();
    EXPECT_EQ(t.events, c.expected);
  }
}

}  // namespace
}  // namespace cm
