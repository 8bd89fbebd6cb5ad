// Reading and checking tour files. A broken tour is refused at load with
// file:line:col, as every other file is.
#include <algorithm>
#include <cstdio>

#include "engine/files/file_io.h"
#include "engine/files/json.h"
#include "engine/files/json_members.h"
#include "engine/files/scene_file.h"
#include "engine/scenario/scenario_steps.h"
#include "engine/tour/tour.h"
#include "engine/tour/tour_conditions.h"

namespace cm {

namespace {

// Thrown by the helpers below without a file name; readTour catches it and puts the path and
// position in front.
struct TourError {
  std::string message;
  SourcePos pos;
};

constexpr double kMaxWait = 3600;  // s: the longest a step may wait in a headless run

// Refuses members outside the list, so a misspelled optional member is reported instead of being
// silently ignored.
void onlyMembers(const Value& obj, std::initializer_list<const char*> keys, const char* what) {
  for (const auto& [k, v] : obj.members()) {
    const std::string& name = k;  // clang before 16 cannot capture a structured binding
    if (std::none_of(keys.begin(), keys.end(), [&](const char* key) { return name == key; }))
      throw TourError{"unknown member '" + name + "' in " + what, v.pos};
  }
}

// Fixes the error type, so a missing or mistyped member takes the same way out through readTour as
// every other complaint here.
const Value& member(const Value& obj, const char* key, Value::Kind kind) {
  return requireMember<TourError>(obj, key, kind);
}

float numberIn(const Value& v, const char* key, double lo, double hi) {
  // The range test is written as a negated "inside" check, so a NaN is refused too. Both ends are
  // allowed values.
  if (!v.isNumber() || !(v.asNumber() >= lo && v.asNumber() <= hi)) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "\"%s\" must be a number from %g to %g", key, lo, hi);
    throw TourError{buf, v.pos};
  }
  return static_cast<float>(v.asNumber());
}

std::vector<std::string> names(const Value& v, const char* key) {
  if (!v.isArray()) throw TourError{std::string("\"") + key + "\" is a list of part names", v.pos};
  std::vector<std::string> out;
  for (const Value& n : v.items()) {
    // An empty name is refused here, at its own position, before any scene is open; whether a part
    // of that name exists is checked later by checkTour.
    if (!n.isString() || n.asString().empty())
      throw TourError{std::string("\"") + key + "\" is a list of part names", n.pos};
    out.push_back(n.asString());
  }
  return out;
}

// Sentences end with '.', '!', '?' or an ellipsis, followed by a space or the end.
int sentences(const std::string& text) {
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A stop counts only before a space or the end. "Wait... Now 2.5 turns." gives 2: of the three
    // dots only the last is followed by a space, and the dot in 2.5 is followed by a digit. A text
    // without a closing stop gives 0, which readStep refuses.
    const bool stop = text[i] == '.' || text[i] == '!' || text[i] == '?';
    const bool last = i + 1 == text.size() || text[i + 1] == ' ';
    if (stop && last) ++n;
  }
  return n;
}

// A lone action is treated as a list of one, so both forms share the loop below. The pointers
// refer into the parsed document and are used only during this call; the actions are appended to
// the step in file order, which is the order they are played in.
void readActions(const Value& v, TourStep& step) {
  std::vector<const Value*> list;
  if (v.isArray())
    for (const Value& a : v.items()) list.push_back(&a);
  else
    list.push_back(&v);
  if (list.empty()) throw TourError{"an action list needs at least one action", v.pos};
  for (const Value* a : list) {
    if (!a->isObject()) throw TourError{"an action is an object such as {\"press\": \"Start\"}", a->pos};
    ScenarioStep action;
    action.pos = a->pos;
    // The scenario reader throws its own error type, which readTour does not catch; it is turned
    // into a TourError here so that a bad action still ends as a "file:line:col" message.
    try {
      readStepAction(*a, action, {});
    } catch (const ScenarioStepError& e) {
      throw TourError{e.message, e.pos};
    }
    step.actions.push_back(action);
  }
}

void readCondition(const Value& v, TourStep& step) {
  // Exactly one member is required, which also makes front() below valid.
  if (!v.isObject() || v.members().size() != 1)
    throw TourError{"\"until\" holds one condition: " + tourConditionNames(), v.pos};
  const auto& [key, value] = v.members().front();
  const TourConditionKind* kind = findTourCondition(key);
  if (!kind)
    throw TourError{"unknown condition '" + key + "' (one of " + tourConditionNames() + ")", value.pos};
  step.until.kind = key;
  step.until.pos = value.pos;
  // The table row decides which type of value is accepted. Yes/no values are stored as 1 or 0, so
  // every kind fits the one float that the row's test receives.
  if (kind->yesNo) {
    if (!value.isBool()) throw TourError{"\"" + key + "\" takes true or false", value.pos};
    step.until.value = value.asBool() ? 1.0f : 0.0f;
  } else {
    step.until.value = numberIn(value, key.c_str(), -1e5, 1e5);
  }
}

// Builds one step, or throws at the first problem. Members that are left out keep the defaults of
// TourStep, which the player reads as "leave as it is" for the time scale and power path.
TourStep readStep(const Value& e) {
  if (!e.isObject()) throw TourError{"a step must be an object", e.pos};
  onlyMembers(
      e, {"caption", "frame", "light", "powerPath", "timeScale", "do", "ask", "prompt", "until", "within"},
      "a step");
  TourStep step;
  step.pos = e.pos;
  const Value& caption = member(e, "caption", Value::Kind::String);
  step.caption = caption.asString();
  const int n = sentences(step.caption);
  if (n < 1 || n > 3)
    throw TourError{"a caption is one to three sentences, found " + std::to_string(n), caption.pos};
  if (const Value* f = e.find("frame")) step.frame = names(*f, "frame");
  if (const Value* l = e.find("light")) step.light = names(*l, "light");
  if (const Value* p = e.find("powerPath")) {
    if (!p->isBool()) throw TourError{"\"powerPath\" takes true or false", p->pos};
    step.powerPath = p->asBool() ? 1 : 0;
  }
  // The lower bound keeps a given scale above 0, since 0 in the step means that none was given.
  if (const Value* t = e.find("timeScale")) step.timeScale = numberIn(*t, "timeScale", 0.01, 1);
  const Value* doIt = e.find("do");
  const Value* ask = e.find("ask");
  // Both members fill the same action list and differ only in playerActs, so a step with both
  // could not tell whose actions are whose.
  if (doIt && ask) throw TourError{"a step either does an action or asks for one, not both", ask->pos};
  if (doIt) readActions(*doIt, step);
  if (ask) {
    readActions(*ask, step);
    step.playerActs = true;
    step.prompt = member(e, "prompt", Value::Kind::String).asString();
    // member() has already required the prompt to be there, so find() can be dereferenced for its
    // position.
    if (step.prompt.empty()) throw TourError{"\"prompt\" tells the player what to do", e.find("prompt")->pos};
  } else if (const Value* p = e.find("prompt")) {
    throw TourError{"a \"prompt\" goes with \"ask\"", p->pos};
  }
  if (const Value* u = e.find("until")) readCondition(*u, step);
  if (const Value* w = e.find("within")) {
    // Depends on "until" having been read just above: an empty kind means that the step has no
    // condition and so nothing to bound.
    if (step.until.kind.empty()) throw TourError{"\"within\" bounds the wait of an \"until\"", w->pos};
    step.within = numberIn(*w, "within", 0, kMaxWait);
  }
  return step;
}

std::string atPlace(const Tour& t, SourcePos pos, const std::string& what) {
  return placeText(t.file, pos) + ": " + what;
}

}  // namespace

// Stops at the first problem. A file that cannot be read leaves `t` untouched, but a later failure
// leaves it partly filled, so callers may use it only when the result is true.
bool readTour(const std::string& path, Tour& t, std::string& error) {
  std::string text;
  if (!files::readText(path, text, error)) return false;
  t = Tour{};
  t.file = path;
  try {
    const Value doc = parseJson(text);
    if (!doc.isObject()) throw TourError{"a tour is an object", doc.pos};
    onlyMembers(doc, {"title", "scene", "settings", "dt", "steps", "comment"}, "a tour");
    t.title = member(doc, "title", Value::Kind::String).asString();
    if (t.title.empty()) throw TourError{"a tour needs a title", doc.find("title")->pos};
    // The scene path is taken relative to the tour file's own folder, not the working directory.
    t.scene = files::join(files::directoryOf(path), member(doc, "scene", Value::Kind::String).asString());
    if (const Value* st = doc.find("settings")) readIntegerSettings<TourError>(*st, t.settings);
    if (const Value* dt = doc.find("dt")) t.dt = numberIn(*dt, "dt", 1e-4, 1);
    const Value& steps = member(doc, "steps", Value::Kind::Array);
    for (const Value& e : steps.items()) t.steps.push_back(readStep(e));
    // The player enters step 0 and indexes the list without a check, so an empty tour must be
    // refused here.
    if (t.steps.empty()) throw TourError{"a tour needs at least one step", steps.pos};
  } catch (const JsonError& e) {
    error = placeText(path, e.pos) + ": " + e.what();
    return false;
  } catch (const TourError& e) {
    error = placeText(path, e.pos) + ": " + e.message;
    return false;
  }
  return true;
}

// Needs the tour's scene to be open, since names are looked up in the running engine. Unlike
// readTour it goes on after a problem and collects them all; an empty result means the tour fits.
std::vector<std::string> checkTour(Engine& engine, const Tour& t) {
  std::vector<std::string> problems;
  for (size_t i = 0; i < t.steps.size(); ++i) {
    const TourStep& step = t.steps[i];
    const std::string where = stepName(t, i) + ": ";
    for (const auto* list : {&step.frame, &step.light})
      for (const std::string& part : *list)
        if (!engine.find(part))
          problems.push_back(atPlace(t, step.pos, where + "no part named '" + part + "'"));
    for (const ScenarioStep& a : step.actions) {
      // The check returns the reason an action does not fit the scene, or an empty text when it
      // does.
      const std::string why = findStepKind(a.kind)->check(engine, a);
      if (!why.empty()) problems.push_back(atPlace(t, a.pos, where + a.kind + ": " + why));
    }
  }
  return problems;
}

// The step list stays empty because TourPlayer plays the actions itself; only the scene, settings
// and frame duration are handed on.
Scenario tourScene(const Tour& t) {
  Scenario s;
  s.file = t.file;
  s.scene = t.scene;
  s.settings = t.settings;
  s.dt = t.dt;
  return s;
}

std::string stepName(const Tour& t, size_t index) {
  std::string caption = t.steps[index].caption;
  // The caption up to its first stop mark serves as the step's name. One longer than 40 is cut to
  // 37 plus three dots, 40 in all: a 50-character sentence keeps its first 37. `index` counts from
  // 0 and must be valid; the text counts from 1.
  const size_t end = caption.find_first_of(".!?");
  if (end != std::string::npos) caption.resize(end);
  if (caption.size() > 40) caption = caption.substr(0, 37) + "...";
  return "step " + std::to_string(index + 1) + " of " + std::to_string(t.steps.size()) + " (" + caption + ")";
}

}  // namespace cm
