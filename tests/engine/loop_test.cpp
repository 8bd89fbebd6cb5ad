#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/headless.h"

namespace cm {
namespace {

using Events = std::vector<std::string>;

// Records every hook call as "name:hook" into a shared list.
struct Recorder : Component {
  // With no list set, add() drops the event silently, so the list must be in place before the
  // component is attached.
  Events* events = nullptr;
  std::string name;
  // Optional actions, run after the hook has been recorded; they let a test create or destroy
  // objects in the middle of a pass.
  std::function<void(Recorder&)> onFrameDo;
  std::function<void(Recorder&)> onStepDo;

  void add(const std::string& hook) {
    if (events) events->push_back(name + ":" + hook);
  }
  void onCreate() override { add("create"); }
  void onStart() override { add("start"); }
  void onEnable() override { add("enable"); }
  void onDisable() override { add("disable"); }
  void onPhysicsStep() override {
    add("step");
    if (onStepDo) onStepDo(*this);
  }
  void onFrame() override {
    add("frame");
    if (onFrameDo) onFrameDo(*this);
  }
  void onLateFrame() override { add("late"); }
  void onTriggerEnter(Collider&) override { add("trigger"); }
};

// Stands in for the physics world: records its simulation and delivers a
// trigger entry to one component after it, as the physics system does.
struct RecordingPhysics : SceneSystem {
  Events* events;
  // While this is null no trigger is delivered and only the simulation is recorded.
  Recorder* triggerTarget = nullptr;
  explicit RecordingPhysics(Events* e) : events(e) {}
  void simulatePhysics(Engine& engine, float) override {
    events->push_back("physics");
    if (triggerTarget)
      engine.callHook(*triggerTarget, Hook::TriggerEnter, [&] { triggerTarget->add("trigger"); });
  }
  void endFrame(Engine&, float) override { events->push_back("systems end"); }
};

// Only the end of frame matters here: it marks the point where a scene swap would happen. The load
// calls start nothing and return null.
struct RecordingLoader : EngineSceneLoading {
  Events* events;
  explicit RecordingLoader(Events* e) : events(e) {}
  std::shared_ptr<const SceneLoadProgress> loadSceneAsync(int) override { return nullptr; }
  std::shared_ptr<const SceneLoadProgress> loadSceneAsync(const std::string&) override { return nullptr; }
  int activeSceneIndex() const override { return 0; }
  void endOfFrame(Engine&) override { events->push_back("scene swap"); }
};

struct LoopTest : testing::Test {
  test::Headless h;
  Events events;

  Recorder& recorder(const std::string& name) {
    // The recorder is filled in before it is attached because addComponent runs the create and
    // enable hooks at once; set afterwards, the list and name would miss both.
    auto r = std::make_unique<Recorder>();
    r->events = &events;
    r->name = name;
    return static_cast<Recorder&>(h.object(name).addComponent(std::move(r)));
  }
  int count(const std::string& e) const {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
  }
  // Index of the first occurrence, or -1.
  int first(const std::string& e) const {
    auto it = std::find(events.begin(), events.end(), e);
    return it == events.end() ? -1 : static_cast<int>(it - events.begin());
  }
};

TEST_F(LoopTest, OneFrameRunsStepsThenFrameThenLateThenSwap) {
  // 1/64 s is exact in binary floating point, so the frame of 2/64 s below holds exactly two steps
  // with no rounding.
  h.engine.time().fixedDeltaTime = 0.015625f;
  Recorder& a = recorder("a");
  recorder("b");
  h.engine.ensureSystem<RecordingPhysics>(&events).triggerTarget = &a;
  h.engine.setSceneLoading(std::make_unique<RecordingLoader>(&events));
  h.frames(1, 0.015625f);  // settles the start hooks
  events.clear();

  h.frames(1, 2 * 0.015625f);
  // Both components step before the physics simulates, and the trigger comes after it. The whole
  // group repeats for each step before the frame hooks run once.
  const Events step = {"a:step", "b:step", "physics", "a:trigger"};
  Events expected;
  expected.insert(expected.end(), step.begin(), step.end());
  expected.insert(expected.end(), step.begin(), step.end());
  for (const char* e : {"a:frame", "b:frame", "a:late", "b:late", "systems end", "scene swap"})
    expected.push_back(e);
  EXPECT_EQ(events, expected);
}

// Keeps the frame time seen in the last step; it stays 0 when no step ran, which is why the test
// checks it only after at least one.
struct StepCounter : Component {
  int steps = 0;
  float delta = 0;
  void onPhysicsStep() override {
    ++steps;
    delta = time().deltaTime;
  }
};

TEST(Loop, PhysicsStepCountFollowsScaledCappedFrameTime) {
  struct Case {
    float real;
    float timeScale;
    int frames;
    int steps;
  };
  // Step 1/64 s, so every sum below is exact in 32-bit floats.
  const Case cases[] = {
      {1.0f / 32, 1, 4, 8},
      {1.0f / 128, 1, 8, 4},
      {1.0f / 64, 1, 10, 10},
      {1.0f / 32, 0.5f, 4, 4},
      {1.0f / 32, 2, 4, 16},
      {1.0f / 32, 0, 10, 0},
      // A long frame is cut to 1/3 s before scaling: 21 steps, or 10 at half speed.
      {1.0f, 1, 1, 21},
      {1.0f, 0.5f, 1, 10},
  };
  // The expected count is frames x min(real, 1/3) x scale x 64, rounded down: 4 frames of 1/32 s
  // at scale 2 give 16, and one frame of 1 s gives 21.33, so 21. A new engine for each case starts
  // the clocks afresh.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "real " << c.real << " scale " << c.timeScale);
    test::Headless h;
    auto& counter = h.object("c").addComponent<StepCounter>();
    h.engine.time().fixedDeltaTime = 0.015625f;
    h.engine.time().timeScale = c.timeScale;
    h.frames(c.frames, c.real);
    EXPECT_EQ(counter.steps, c.steps);
    // Inside a step the frame time reads the step length.
    if (counter.steps > 0) {
      EXPECT_FLOAT_EQ(counter.delta, 0.015625f);
    }
  }
}

TEST_F(LoopTest, LongFrameIsCappedAndTimeScaleZeroFreezesGameTimeOnly) {
  Time& t = h.engine.time();
  // The cap applies to game time only; the unscaled clock takes the full second.
  h.frames(1, 1.0f);
  EXPECT_FLOAT_EQ(t.deltaTime, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(t.time, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 1.0f);
  EXPECT_FLOAT_EQ(t.unscaledTime, 1.0f);

  // Added after the long frame, so its counts cover only the frozen frames: the frame hook still
  // runs 30 times while no step does.
  recorder("r");
  t.timeScale = 0;
  const float game = t.time, unscaled = t.unscaledTime, real = t.realtimeSinceStartup;
  h.frames(30, 0.1f);
  EXPECT_EQ(t.time, game);
  EXPECT_EQ(t.deltaTime, 0.0f);
  EXPECT_EQ(count("r:step"), 0);
  EXPECT_EQ(count("r:frame"), 30);
  EXPECT_NEAR(t.unscaledTime, unscaled + 3, 1e-4f);
  EXPECT_NEAR(t.realtimeSinceStartup, real + 3, 1e-4f);
}

// A step too small to advance a clock at 1000 s in 32-bit floats, and broken frame durations.
TEST_F(LoopTest, UnresolvableStepsAndBrokenDurationsDoNotHangOrPoisonTheClock) {
  Time& t = h.engine.time();
  // Near 1000 neighbouring 32-bit floats lie about 6.1e-5 apart, so adding 1e-5 rounds back to
  // 1000. A loop that only added steps until it caught up would never end; the fixed clock is
  // expected to land on the game time instead.
  t.time = t.fixedTime = 1000;
  t.fixedDeltaTime = 1e-5f;
  h.frames(2, 1.0f / 60);
  EXPECT_GT(t.time, 1000.0f);
  EXPECT_EQ(t.fixedTime, t.time);

  t.fixedDeltaTime = 0.02f;
  const float before = t.time;
  // A NaN added to the clock would stay in it for good, and a negative duration would turn it
  // back. Both must count as no time, and the valid frame afterwards shows that the clock still
  // runs.
  for (float bad : {std::nanf(""), -1.0f}) h.frames(1, bad);
  EXPECT_EQ(t.time, before);
  h.frames(1, 0.5f);
  EXPECT_FLOAT_EQ(t.time, before + 1.0f / 3.0f);
}

TEST_F(LoopTest, RunningForGameSecondsFollowsTheTimeScale) {
  Time& t = h.engine.time();
  t.timeScale = 0.1f;
  // The span is game time: at a tenth of the speed, 1 s takes about 10 s of unscaled time. Each
  // frame adds 0.1/60 s, so the end overshoots by at most one such frame.
  h.seconds(1.0f, 1.0f / 60);
  EXPECT_GE(t.time, 1.0f);
  EXPECT_LT(t.time, 1.0f + 0.1f / 60 + 1e-4f);
  EXPECT_NEAR(t.unscaledTime, 10.0f, 0.05f);
  // A frozen clock ends after the frames the span takes at full speed.
  t.timeScale = 0;
  // With the scale at 0 the game time never reaches its goal, so only a limit on the number of
  // frames can end the call.
  const long frames = t.frameCount;
  h.seconds(1.0f, 1.0f / 60);
  EXPECT_NEAR(t.frameCount - frames, 70, 1);
}

TEST_F(LoopTest, CreationAndEnableAtOnceStartBeforeFirstHookCall) {
  recorder("a");
  // Create and enable have already run with no frame yet; start waits for the first frame and
  // comes before that frame's step.
  EXPECT_EQ(events, (Events{"a:create", "a:enable"}));
  h.frames(1, 0.02f);
  EXPECT_EQ(events, (Events{"a:create", "a:enable", "a:start", "a:step", "a:frame", "a:late"}));
  h.frames(1, 0.02f);
  EXPECT_EQ(count("a:start"), 1);
}

TEST_F(LoopTest, ObjectsCreatedDuringHooksAreCreatedAtOnceAndStartedBeforeTheirFirstFrame) {
  Recorder& spawner = recorder("spawner");
  h.frames(1, 0.02f);
  events.clear();
  bool createdInside = false;
  spawner.onFrameDo = [&](Recorder& self) {
    self.onFrameDo = nullptr;
    recorder("fromFrame");
    // Taken inside the hook, so it proves that create and enable ran before recorder() returned
    // and not at the end of the pass.
    createdInside = count("fromFrame:create") == 1 && count("fromFrame:enable") == 1;
  };
  spawner.onStepDo = [&](Recorder& self) {
    self.onStepDo = nullptr;
    recorder("fromStep");
  };
  h.frames(2, 0.02f);
  EXPECT_TRUE(createdInside);
  for (const char* n : {"fromFrame", "fromStep"}) {
    SCOPED_TRACE(n);
    const std::string s = n;
    // This must be fatal: first() gives -1 for a missing event, and -1 would pass the "start
    // before frame" comparisons below.
    ASSERT_GE(first(s + ":start"), 0);
    EXPECT_LT(first(s + ":create"), first(s + ":start"));
    EXPECT_LT(first(s + ":start"), first(s + ":frame"));
    EXPECT_LT(first(s + ":start"), first(s + ":late"));
    EXPECT_EQ(count(s + ":start"), 1);
  }
  // Made during the step, it still gets this frame's frame hook; made during
  // the frame pass, it waits for the next frame's.
  EXPECT_EQ(count("fromStep:frame"), 2);
  EXPECT_EQ(count("fromFrame:frame"), 1);
}

TEST_F(LoopTest, DisabledComponentsAndInactiveObjectsGetNoPerFrameCalls) {
  // Three ways to be off: the component itself disabled, a parent object inactive, and the
  // component's own object inactive.
  Recorder& off = recorder("off");
  off.setEnabled(false);
  SceneObject& parent = h.object("parent");
  Recorder& child = recorder("child");
  child.object().node().setParent(&parent.node());
  parent.setActive(false);
  Recorder& hidden = recorder("hidden");
  hidden.object().setActive(false);
  h.frames(3, 0.02f);
  for (const char* n : {"off", "child", "hidden"})
    for (const char* hook : {"start", "step", "frame", "late"})
      EXPECT_EQ(count(std::string(n) + ":" + hook), 0) << n << " " << hook;

  // Turned back on, they start and run from the next frame.
  off.setEnabled(true);
  // "hidden" is left inactive as a control, so it must still have no frame call after this frame.
  parent.setActive(true);
  h.frames(1, 0.02f);
  EXPECT_EQ(count("off:start"), 1);
  EXPECT_EQ(count("off:frame"), 1);
  EXPECT_EQ(count("child:frame"), 1);
  EXPECT_EQ(count("hidden:frame"), 0);
}

TEST_F(LoopTest, EnableAndDisableHooksOnlyOnActiveStateChanges) {
  SceneObject& parent = h.object("parent");
  Recorder& r = recorder("r");
  r.object().node().setParent(&parent.node());
  // Drops the create and enable events from the setup, so the counts below start at zero.
  events.clear();

  r.setEnabled(false);
  r.setEnabled(false);
  parent.setActive(false);  // already inactive: no second disable
  r.setEnabled(true);       // object still inactive: no enable
  // The hooks follow the combined state, which is active only if the component is enabled and its
  // object and all parents are active. Of the four changes above only the first altered it.
  EXPECT_EQ(events, (Events{"r:disable"}));
  parent.setActive(true);
  EXPECT_EQ(events, (Events{"r:disable", "r:enable"}));
  r.object().setActive(false);
  r.object().setActive(true);
  EXPECT_EQ(count("r:disable"), 2);
  EXPECT_EQ(count("r:enable"), 2);

  // Re-parenting under an inactive object deactivates it too.
  SceneObject& asleep = h.object("asleep");
  asleep.setActive(false);
  r.object().node().setParent(&asleep.node());
  EXPECT_EQ(count("r:disable"), 3);

  // Leaving the inactive parent makes the object active again, since its own flag was never
  // cleared.
  r.object().node().setParent(nullptr);
  EXPECT_EQ(count("r:enable"), 3);
  h.engine.destroy(r.object());
  // Checked before the next frame, because destroying disables at once.
  EXPECT_EQ(count("r:disable"), 4);
  h.frames(1, 0.02f);
  EXPECT_EQ(count("r:frame"), 0);
}

TEST_F(LoopTest, DestroyedObjectsStopAtOnceAndTheirChildrenWithThem) {
  Recorder& a = recorder("a");
  Recorder& kid = recorder("kid");
  kid.object().node().setParent(&a.object().node());
  Recorder& b = recorder("b");
  // a destroys itself in its frame hook; b, later in the same pass, no longer finds it.
  a.onFrameDo = [&](Recorder& self) { h.engine.destroy(self.object()); };
  // Starts as true, so a false result can only come from the lookup in b's hook.
  bool sawA = true;
  b.onFrameDo = [&](Recorder&) { sawA = static_cast<bool>(h.engine.find("a")); };
  h.frames(2, 0.02f);
  EXPECT_EQ(count("a:frame"), 1);
  EXPECT_EQ(count("kid:disable"), 1);
  EXPECT_EQ(count("kid:late"), 0);
  EXPECT_FALSE(sawA);
  // Destroying a in the middle of the pass must not make the loop skip b, so b runs in both
  // frames.
  EXPECT_EQ(count("b:frame"), 2);
}

}  // namespace
}  // namespace cm
