/*
 * Reads, checks and plays the steps of a scenario through the table in stepKinds, whose rows tie a
 * member name to the functions for that kind. readStepAction picks the row while a file is parsed
 * and fills the step; the row's check then looks for a reason why the step cannot work on a scene,
 * and its play acts on the controls, the input state or the inspector. Checks and plays find a
 * control by the same lookup, so both settle on a target by the same rule. An empty string from a
 * check means no problem.
 */
#include "engine/scenario/scenario_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/inspector/inspector.h"
#include "engine/named_table.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace cm {

namespace {

// The active control of type T labelled `name`, else one on an object of that name.
template <class T>
T* control(Engine& engine, const std::string& name) {
  // Only a fallback, so the search goes on after it is set: a control labelled "Go" wins even when
  // an object named "Go" comes earlier in the scene. Among several matches of the same sort the
  // first in scene order is taken.
  T* byObjectName = nullptr;
  for (const auto& o : engine.scene().objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      auto* t = dynamic_cast<T*>(c.get());
      if (!t || !t->isActiveAndEnabled()) continue;
      if (t->label == name) return t;
      if (!byObjectName && o->name() == name) byObjectName = t;
    }
  }
  return byObjectName;
}

// Declared without a body, so a new control type used with missing() fails to link until it gets
// its own specialisation.
template <class T>
const char* controlWhat();
template <>
const char* controlWhat<Button>() {
  return "button";
}
template <>
const char* controlWhat<HoldControl>() {
  return "hold control";
}
template <>
const char* controlWhat<Slider>() {
  return "slider";
}

template <class T>
std::string missing(const ScenarioStep& s) {
  return std::string("no active ") + controlWhat<T>() + " labelled '" + s.target + "' in the scene";
}

// Empty when the binding reaches an operation that takes what the control sends.
std::string bindingProblem(const Binding& b, std::initializer_list<ArgKind> accepted) {
  // Looked up ahead of the tests below, which run from the outside in: target object, component,
  // operation, argument. The message thus names the first link of the binding that is broken.
  const TypeInfo* type = TypeRegistry::instance().find(b.component);
  const OperationInfo* op = type ? type->operation(b.operation) : nullptr;
  const std::string call = b.component + "." + b.operation;
  SceneObject* target = b.target.tryGet();
  if (!target) return "its target object for " + call + " is missing";
  // A component type that is not registered ends here as well, so past this test type is not null
  // and a null op can only mean an unknown operation.
  if (!type || std::none_of(target->components().begin(), target->components().end(),
                            [&](const auto& c) { return c->alive() && c->typeInfo() == type; }))
    return "'" + target->name() + "' has no " + b.component;
  if (!op) return b.component + " has no operation '" + b.operation + "'";
  if (std::find(accepted.begin(), accepted.end(), op->arg) == accepted.end())
    return call + " does not take what the control sends";
  return "";
}

// Passes an empty problem through unchanged, so a check can return the result directly.
std::string withControl(const std::string& what, const ScenarioStep& s, const std::string& problem) {
  return problem.empty() ? "" : what + " '" + s.target + "' cannot be used: " + problem;
}

std::string checkButton(Engine& e, const ScenarioStep& s) {
  Button* b = control<Button>(e, s.target);
  if (!b) return missing<Button>(s);
  // The operation must take exactly what this button sends: an int when it has an argument,
  // otherwise nothing.
  return withControl("button", s,
                     bindingProblem(b->onClick, {b->hasIntArgument ? ArgKind::Int : ArgKind::None}));
}

// Serves both press and release, told apart by s.kind, which readStepAction sets to the member's
// name.
std::string checkHold(Engine& e, const ScenarioStep& s) {
  HoldControl* h = control<HoldControl>(e, s.target);
  if (!h) return missing<HoldControl>(s);
  const std::initializer_list<ArgKind> values = {ArgKind::Bool, ArgKind::Float, ArgKind::Int};
  if (s.kind == "press") return withControl("hold control", s, bindingProblem(h->onChange, values));
  // Without a call on release no binding is used, so there is nothing to check.
  if (!h->callOnRelease) return "";
  // A release binding with no operation falls back to onChange, so that is the one checked.
  return withControl("hold control", s,
                     bindingProblem(h->onRelease.operation.empty() ? h->onChange : h->onRelease, values));
}

std::string checkSlider(Engine& e, const ScenarioStep& s) {
  Slider* sl = control<Slider>(e, s.target);
  if (!sl) return missing<Slider>(s);
  // The range is inclusive, and the negated form also refuses NaN. It is tested before the
  // binding, so a bad value is reported first.
  if (!(s.value >= sl->minValue && s.value <= sl->maxValue)) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "value %g is outside slider '%s' range %g to %g",
                  static_cast<double>(s.value), s.target.c_str(), static_cast<double>(sl->minValue),
                  static_cast<double>(sl->maxValue));
    return buf;
  }
  return withControl("slider", s, bindingProblem(sl->onValueChanged, {ArgKind::Float, ArgKind::Int}));
}

// Act is a template argument rather than a parameter, so each instance is a plain function that
// fits StepKind::play. The control is looked up again at play time, because it may have been
// destroyed or made inactive since the check.
template <class T, void (*Act)(T&, const ScenarioStep&)>
bool playOn(DriveContext& d, const ScenarioStep& s, std::string& why) {
  T* c = control<T>(d.engine, s.target);
  if (!c) {
    why = missing<T>(s);
    return false;
  }
  Act(*c, s);
  return true;
}

void pressHold(HoldControl& h, const ScenarioStep&) {
  h.press();
}
void releaseHold(HoldControl& h, const ScenarioStep&) {
  h.release();
}
void clickButton(Button& b, const ScenarioStep&) {
  b.press();
}
void moveSlider(Slider& sl, const ScenarioStep& s) {
  sl.setValue(s.value);
}

// A key is one that some component of the scene names in a text field
// (the showcase controller's keys, for instance): anything else would be a
// tap that nothing reads.
class NoRefs : public RefWriter {
 public:
  Value objectId(const SceneObject&) override { return {}; }
  Value prefabPath(const Prefab&) override { return {}; }
};

std::string checkKey(Engine& e, const ScenarioStep& s) {
  NoRefs refs;
  for (Component* c : e.scene().components()) {
    if (!c->alive() || !c->typeInfo()) continue;
    // The type is tested first, so only text fields are saved and read as strings.
    for (const FieldInfo& f : c->typeInfo()->fields)
      if (f.typeDescription() == "string" && f.save(c, refs).asString() == s.target) return "";
  }
  return "no component of the scene reads key '" + s.target + "'";
}

// Marks the key as both pressed and held. releaseKey, the row's afterFrame, takes it out of
// keysHeld only.
bool playKey(DriveContext& d, const ScenarioStep& s, std::string&) {
  Engine& e = d.engine;
  e.input().keysDown.insert(s.target);
  e.input().keysHeld.insert(s.target);
  return true;
}

void releaseKey(Engine& e, const ScenarioStep& s) {
  e.input().keysHeld.erase(s.target);
}

std::string checkAxis(Engine&, const ScenarioStep& s) {
  if (s.target != "Vertical" && s.target != "Horizontal")
    return "no axis '" + s.target + "' (Vertical, Horizontal)";
  if (!(s.value >= -1 && s.value <= 1)) return "an axis value is from -1 to 1";
  return "";
}

// The axis row has no afterFrame, so the value is not undone after one frame; a later axis step
// with value 0 centres it again.
bool playAxis(DriveContext& d, const ScenarioStep& s, std::string&) {
  d.engine.input().axes[s.target] = s.value;
  return true;
}

// A tap at a screen pixel: "pick": [x, y].
void readPick(const Value& v, ScenarioStep& step) {
  // The element count is tested before either element is read, and the bound on the absolute value
  // keeps NaN and numbers too large for a float from reaching the casts. For [120, 45.5] the step
  // gets x = 120 and y = 45.5, and its target stays empty.
  constexpr double kMaxFloat = std::numeric_limits<float>::max();
  if (!v.isArray() || v.items().size() != 2 || !v.items()[0].isNumber() || !v.items()[1].isNumber() ||
      !(std::fabs(v.items()[0].asNumber()) <= kMaxFloat && std::fabs(v.items()[1].asNumber()) <= kMaxFloat))
    throw ScenarioStepError{"\"pick\" is a screen point [x, y] in pixels", v.pos};
  step.x = static_cast<float>(v.items()[0].asNumber());
  step.y = static_cast<float>(v.items()[1].asNumber());
}

// Any point can be tapped.
std::string checkPick(Engine&, const ScenarioStep&) {
  return "";
}

bool playPick(DriveContext& d, const ScenarioStep& s, std::string&) {
  // A tap on empty space closes the card; that is no failure.
  d.inspector.tap(s.x, s.y, d.engine.screen().width, d.engine.screen().height);
  return true;
}

}  // namespace

// Built on the first call and not changed afterwards, so pointers from findStepKind stay valid.
// The order of the rows is the order of the names in messages.
const std::vector<StepKind>& stepKinds() {
  static const std::vector<StepKind> kinds = {
      {"press", false, nullptr, checkHold, playOn<HoldControl, pressHold>, nullptr},
      {"release", false, nullptr, checkHold, playOn<HoldControl, releaseHold>, nullptr},
      {"click", false, nullptr, checkButton, playOn<Button, clickButton>, nullptr},
      {"slide", true, nullptr, checkSlider, playOn<Slider, moveSlider>, nullptr},
      {"key", false, nullptr, checkKey, playKey, releaseKey},
      {"axis", true, nullptr, checkAxis, playAxis, nullptr},
      {"pick", false, readPick, checkPick, playPick, nullptr},
  };
  return kinds;
}

const StepKind* findStepKind(const std::string& name) {
  return findNamed(stepKinds(), name);
}
std::string stepKindNames() {
  return namesOf(stepKinds());
}

// Goes through the members once to find the step's kind and target, and reads "value" only
// afterwards, since whether it is required or refused depends on the kind.
void readStepAction(const Value& e, ScenarioStep& step, std::initializer_list<std::string_view> others) {
  const StepKind* kind = nullptr;
  int found = 0;
  for (const auto& [key, v] : e.members()) {
    if (key == "value" || std::find(others.begin(), others.end(), key) != others.end()) continue;
    const StepKind* k = findStepKind(key);
    if (!k)
      throw ScenarioStepError{"unknown member '" + key + "' (a step is one of " + stepKindNames() + ")",
                              v.pos};
    // A kind with its own reader gets the raw value, as pick does for its array; the others need a
    // string.
    if (k->read)
      k->read(v, step);
    else if (v.isString())
      step.target = v.asString();
    else
      throw ScenarioStepError{"\"" + key + "\" names what the step acts on", v.pos};
    kind = k;
    step.kind = key;
    ++found;
  }
  // Also guards the use of kind below, which is null when nothing was found. A step with both
  // "press" and "release" counts 2 and is refused.
  if (found != 1) throw ScenarioStepError{"a step has exactly one of " + stepKindNames(), e.pos};
  const Value* value = e.find("value");
  if (kind->takesValue) {
    if (!value) throw ScenarioStepError{"missing \"value\"", e.pos};
    if (!value->isNumber())
      throw ScenarioStepError{std::string("\"value\" must be ") + Value::describe(Value::Kind::Number) +
                                  ", found " + value->describe(),
                              value->pos};
    const double v = value->asNumber();
    // Tested as a double, before the cast, so that the float is finite.
    if (!(std::fabs(v) <= std::numeric_limits<float>::max()))
      throw ScenarioStepError{"\"value\" must be a number within the float range", value->pos};
    step.value = static_cast<float>(v);
  } else if (value) {
    // An extra value is refused, not ignored: {"click": "Go", "value": 1} is an error.
    throw ScenarioStepError{"a " + step.kind + " step takes no value", value->pos};
  }
}

}  // namespace cm
