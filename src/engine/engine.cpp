#include "engine/engine.h"

#include <algorithm>

#include "platform/reflect.h"

namespace cm {

const char* toString(Hook h) {
  switch (h) {
    case Hook::Create: return "creation";
    case Hook::Start: return "start";
    case Hook::Enable: return "enable";
    case Hook::Disable: return "disable";
    case Hook::Frame: return "frame";
    case Hook::PhysicsStep: return "physics step";
    case Hook::LateFrame: return "late frame";
    case Hook::TriggerEnter: return "trigger entry";
    case Hook::DrawSelected: return "draw selected";
  }
  return "?";
}

int MemorySettings::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

namespace {
// Until a scene registry is installed, every load fails with a clear message.
class NoSceneLoading : public EngineSceneLoading {
 public:
  std::shared_ptr<const SceneLoadProgress> loadSceneAsync(int index) override {
    return fail("no scene is registered at index " + std::to_string(index));
  }
  std::shared_ptr<const SceneLoadProgress> loadSceneAsync(const std::string& name) override {
    return fail("no scene is registered as '" + name + "'");
  }
  int activeSceneIndex() const override { return -1; }
  void endOfFrame(Engine&) override {}

 private:
  static std::shared_ptr<const SceneLoadProgress> fail(const std::string& why) {
    auto p = std::make_shared<SceneLoadProgress>();
    p->failed = true;
    p->isDone = true;
    p->error = why;
    return p;
  }
};
}  // namespace

Engine::Engine()
    : settings_(std::make_unique<MemorySettings>()),
      sceneLoading_(std::make_unique<NoSceneLoading>()),
      scene_(std::make_unique<Scene>()) {
  // Advert loads advance and report like any frame service.
  addFrameService([this] { localAdverts_.advance(); });
}

Engine::~Engine() {
  if (settings_) settings_->save();
  scene_.reset();
}

// ---- objects ----

SceneObject& Engine::createObject(const std::string& name) {
  SceneObject& obj = scene_->add(std::make_unique<SceneObject>(*this, name));
  obj.setLive(true);
  return obj;
}

std::unique_ptr<SceneObject> Engine::newStagedObject(const std::string& name) {
  return std::make_unique<SceneObject>(*this, name);
}

void Engine::destroy(SceneObject& object) {
  if (!object.alive()) return;
  // Disable hooks may add components, create objects or re-parent nodes:
  // walk a copy of the children and the components by index.
  const std::vector<Node*> children = object.node().children();
  for (Node* ch : children) destroy(ch->object());
  const auto& comps = object.components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component& c = *comps[i];
    if (c.alive() && c.enableHookActive()) {
      LifecycleAccess::setEnableHookActive(c, false);
      callHook(c, Hook::Disable, [&] { c.onDisable(); });
    }
  }
  object.markDestroyed();
}

Ref<SceneObject> Engine::instantiate(const Prefab& prefab, Vec3 position, Quat rotation) {
  if (!instantiator_) {
    log_.error("cannot instantiate '" + prefab.path + "': no template loader is installed");
    return {};
  }
  return instantiator_(*this, prefab, position, rotation);
}

Ref<SceneObject> Engine::find(const std::string& name) {
  for (const auto& o : scene_->objects())
    if (o->alive() && o->live() && o->name() == name) return Ref<SceneObject>(*o);
  return {};
}

void Engine::componentAdded(Component& c) {
  if (const TypeInfo* t = TypeRegistry::instance().find(std::type_index(typeid(c)))) {
    LifecycleAccess::setType(c, t);
    for (const auto& f : t->fields) f.nameRefs(&c);
  }
  if (c.object().live()) {
    scene_->addComponent(c);
    create(c);
  }
}

void Engine::create(Component& c) {
  LifecycleAccess::setCreated(c);
  callHook(c, Hook::Create, [&] { c.onCreate(); });
  activeStateChanged(c);
}

void Engine::activeStateChanged(Component& c) {
  if (!c.created() || !c.object().live()) return;
  bool active = c.isActiveAndEnabled();
  if (active == c.enableHookActive()) return;
  LifecycleAccess::setEnableHookActive(c, active);
  if (active) {
    // Becoming active puts it back in the passes it has work in; becoming
    // inactive takes it out when a pass next reaches it.
    for (unsigned hook : {kPhysicsStepHook, kFrameHook, kLateFrameHook})
      if (!c.started() || (c.loopHooks() & hook)) scene_->hookList(hook).insert(c);
    callHook(c, Hook::Enable, [&] { c.onEnable(); });
  } else {
    callHook(c, Hook::Disable, [&] { c.onDisable(); });
  }
}

void Engine::adopt(std::vector<std::unique_ptr<SceneObject>> objects) {
  std::vector<SceneObject*> added;
  for (auto& o : objects) {
    added.push_back(&scene_->add(std::move(o)));
    added.back()->setLive(true);
    for (const auto& c : added.back()->components()) scene_->addComponent(*c);
  }
  for (SceneObject* o : added)
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component& c = *o->components()[i];
      if (c.alive() && !c.created()) create(c);
    }
}

void Engine::replaceScene(std::unique_ptr<Scene> scene, std::vector<std::unique_ptr<SceneObject>> objects) {
  // By index: disable hooks may add components to the old scene.
  auto& comps = scene_->components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component& c = *comps[i];
    if (c.alive() && c.enableHookActive()) {
      LifecycleAccess::setEnableHookActive(c, false);
      callHook(c, Hook::Disable, [&] { c.onDisable(); });
    }
  }
  selected_ = {};
  scene_ = std::move(scene);
  adopt(std::move(objects));
}

// ---- the loop ----

void Engine::reportHookError(Component& c, Hook hook, const std::string& what) {
  log_.error(c.typeName() + " on '" + c.object().name() + "' (" + toString(hook) + "): " + what);
}

void Engine::ensureStarted(Component& c) {
  if (c.started()) return;
  LifecycleAccess::setStarted(c);
  callHook(c, Hook::Start, [&] { c.onStart(); });
}

void Engine::runPendingStarts() {
  // Components that start hooks create wait for the next pass (still before
  // their first frame hook): a start hook that creates another of its kind
  // would otherwise keep this pass going for ever.
  HookList::Cursor at(scene_->unstarted(), scene_->nextLoopOrder());
  while (Component* c = at.next()) {
    if (!c->started() && c->isActiveAndEnabled()) ensureStarted(*c);
    if (c->started()) at.dropLast();
  }
}

// One pass of a per-frame hook over the scene's list for it, in component
// order. A component not started yet is started where the pass reaches it,
// whether or not its type has this hook, as it would be by every pass.
template <class F>
void Engine::forEachActive(Hook hook, unsigned loopHook, F&& call) {
  // Components added during this pass wait for the next one.
  HookList::Cursor at(scene_->hookList(loopHook), scene_->nextLoopOrder());
  while (Component* c = at.next()) {
    if (!c->isActiveAndEnabled()) {
      at.dropLast();
      continue;
    }
    if (!c->started()) ensureStarted(*c);
    if (!c->isActiveAndEnabled()) continue;
    if (!(c->loopHooks() & loopHook)) {
      at.dropLast();
      continue;
    }
    callHook(*c, hook, [&] { call(*c); });
  }
}

void Engine::frame(float realSeconds) {
  if (!(realSeconds >= 0)) realSeconds = 0;  // negative or NaN from a broken host clock
  time_.frameCount++;
  time_.realtimeSinceStartup += realSeconds;
  if (suspended()) {
    suspendedFrame();
    return;
  }
  time_.unscaledDeltaTime = realSeconds;
  time_.unscaledTime += realSeconds;
  time_.deltaTime = std::min(realSeconds, time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;

  runPendingStarts();

  // Physics steps while fixed time lags game time. Inside them game time reads
  // the step's time and the frame time reads the step length.
  const float frameTime = time_.time;
  const float frameDelta = time_.deltaTime;
  while (time_.fixedDeltaTime > 0 && time_.fixedTime + time_.fixedDeltaTime <= frameTime) {
    const float next = time_.fixedTime + time_.fixedDeltaTime;
    if (next == time_.fixedTime) {
      // A step below the float resolution of the clock (a tiny slow-motion
      // step late in a long session) would never advance fixed time: give up
      // the backlog instead of looping for ever.
      time_.fixedTime = frameTime;
      break;
    }
    time_.fixedTime = next;
    time_.time = time_.fixedTime;
    time_.deltaTime = time_.fixedDeltaTime;
    time_.inPhysicsStep = true;
    const float step = time_.fixedDeltaTime;
    forEachActive(Hook::PhysicsStep, kPhysicsStepHook, [](Component& c) { c.onPhysicsStep(); });
    for (SceneSystem* s : scene_->systems()) s->simulatePhysics(*this, step);
    time_.inPhysicsStep = false;
  }
  time_.time = frameTime;
  time_.deltaTime = frameDelta;

  for (const auto& advance : frameServices_) advance();
  forEachActive(Hook::Frame, kFrameHook, [](Component& c) { c.onFrame(); });
  forEachActive(Hook::LateFrame, kLateFrameHook, [](Component& c) { c.onLateFrame(); });
  for (SceneSystem* s : scene_->systems()) s->endFrame(*this, time_.deltaTime);

  sceneLoading_->endOfFrame(*this);
  scene_->collectDestroyed();
  input_.endFrame();
}

void Engine::suspendedFrame() {
  // Game time and unscaled time stand still, and hooks that read the frame's
  // durations between frames see zero.
  time_.deltaTime = 0;
  time_.unscaledDeltaTime = 0;
  // The advert services run on (the advert on screen is theirs); the scene's
  // systems get an empty frame, so the mixer renders no sound and every voice
  // stays where it was.
  localAdverts_.advance();
  for (SceneSystem* s : scene_->systems()) s->endFrame(*this, 0);
  scene_->collectDestroyed();
  input_.endFrame();
}

void Engine::runFrames(int count, float realSeconds) {
  for (int i = 0; i < count; ++i) frame(realSeconds);
}

void Engine::runFor(float gameSeconds, float realSeconds) {
  if (!(realSeconds > 0)) return;
  const float end = time_.time + gameSeconds;
  // A frozen game clock (time scale 0, or a frame time below the clock's float
  // resolution) never reaches the end: stop after as many frames without
  // progress as the span would take at time scale 1.
  long stalledBudget = static_cast<long>(gameSeconds / std::min(realSeconds, time_.maximumDeltaTime)) + 10;
  while (time_.time < end && stalledBudget > 0) {
    const float before = time_.time;
    frame(realSeconds);
    if (!(time_.time > before)) --stalledBudget;
  }
}

void Engine::drawSelected() {
  debugDraw_.clear();
  SceneObject* obj = selected_.tryGet();
  if (!obj) return;
  for (const auto& c : obj->components())
    if (c->alive()) callHook(*c, Hook::DrawSelected, [&] { c->onDrawSelected(debugDraw_); });
}

}  // namespace cm
