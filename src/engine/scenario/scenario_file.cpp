/*
 * Reads a scenario's JSON file into a Scenario, or gives an error text with the place in the file.
 * readScenario loads and parses the text, then fills the scenario in a fixed order: duration and
 * dt come before steps and telemetry, because both turn seconds into frames with s.dt. The readers
 * it calls report trouble by throwing ScenarioError, which readScenario catches and turns into its
 * error text.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/files/file_io.h"
#include "engine/files/json.h"
#include "engine/files/json_members.h"
#include "engine/files/scene_file.h"
#include "engine/inspector/inspector.h"
#include "engine/scenario/scenario.h"
#include "engine/scenario/scenario_steps.h"
#include "engine/scenario/scenario_telemetry.h"
#include "platform/reflect.h"

namespace cm {
namespace {

constexpr double kMaxFloat = std::numeric_limits<float>::max();
// A frame of game time is capped at a third of a second; steps finer than
// this or drives longer than a day are not meant.
constexpr double kMinDt = 1e-4, kMaxDt = 1;
// At the finest step, 86400 / 0.0001 is about 864 million frames, which still fits a 32-bit long.
constexpr double kMaxDuration = 86400;

struct ScenarioError {
  std::string message;
  SourcePos pos;
};

const Value& need(const Value& obj, const char* key, Value::Kind kind) {
  return requireMember<ScenarioError>(obj, key, kind);
}

// Every number a scenario gives becomes a float or a frame count: one outside
// [lo, hi] is refused before any conversion.
float number(const Value& obj, const char* key, float fallback, double lo = 0, double hi = kMaxFloat) {
  const Value* v = obj.find(key);
  // The fallback skips the range check, so callers pass one that is already in range.
  if (!v) return fallback;
  // A negated range test, so that NaN, which fails both comparisons, is refused too.
  if (!v->isNumber() || !(v->asNumber() >= lo && v->asNumber() <= hi)) {
    auto shown = [](double d) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", d);
      return std::string(buf);
    };
    const std::string range = lo == -kMaxFloat  ? "within the float range"
                              : hi == kMaxFloat ? "of at least " + shown(lo)
                                                : "from " + shown(lo) + " to " + shown(hi);
    throw ScenarioError{std::string("\"") + key + "\" must be a number " + range, v->pos};
  }
  return static_cast<float>(v->asNumber());
}

// Rounds to the nearest frame, since 1/60 as a float is slightly too large: 10 s / dt comes to
// 599.99997, which truncation would make 599 instead of 600. dt must be above 0, which kMinDt
// ensures.
long framesIn(float seconds, float dt) {
  return std::lround(static_cast<double>(seconds) / dt);
}

void readSteps(const Value& list, Scenario& s) {
  for (const Value& e : list.items()) {
    if (!e.isObject()) throw ScenarioError{"a step must be an object", e.pos};
    ScenarioStep step;
    step.pos = e.pos;
    step.at = number(e, "at", 0, 0, kMaxDuration);
    step.frame = framesIn(step.at, s.dt);
    try {
      readStepAction(e, step, {"at"});
    } catch (const ScenarioStepError& err) {
      // readScenario catches only JsonError and ScenarioError, so a step's error is rethrown as
      // the latter with its place kept.
      throw ScenarioError{err.message, err.pos};
    }
    s.steps.push_back(step);
  }
  // Stable, so steps that land on the same frame keep the file's order: 0.501 s and 0.5 s at dt
  // 1/60 are both frame 30.
  std::stable_sort(s.steps.begin(), s.steps.end(),
                   [](const ScenarioStep& a, const ScenarioStep& b) { return a.frame < b.frame; });
}

void readTelemetry(const Value& t, Scenario& s) {
  s.telemetryEvery = number(t, "every", 0.5f, 0, kMaxDuration);
  if (s.telemetryEvery <= 0) throw ScenarioError{"\"every\" must be above 0", t.pos};
  // At least one frame, because telemetrySize divides by rowEvery: 0.001 s at dt 1/60 is 0.06
  // frames and would round to 0.
  s.rowEvery = std::max(1L, framesIn(s.telemetryEvery, s.dt));
  for (const Value& c : need(t, "columns", Value::Kind::Array).items()) {
    if (!c.isObject()) throw ScenarioError{"a column must be an object", c.pos};
    TelemetryColumn col;
    col.pos = c.pos;
    col.name = need(c, "name", Value::Kind::String).asString();
    // A column's source is tried in this order: card, then read, then component with field. A card
    // column skips the rest, so its "object" is not looked at.
    if (const Value* card = c.find("card")) {
      if (!card->isString() || !Inspector::isField(card->asString()))
        throw ScenarioError{"\"card\" is one of title, explanation, rpm, torque, gear, engaged, powered",
                            card->pos};
      col.card = card->asString();
      s.columns.push_back(col);
      continue;
    }
    col.object = need(c, "object", Value::Kind::String).asString();
    if (const Value* r = c.find("read")) {
      if (!r->isString() || !findReadKind(r->asString()))
        throw ScenarioError{"\"read\" is one of " + readKindNames(), r->pos};
      col.read = r->asString();
    } else {
      col.component = need(c, "component", Value::Kind::String).asString();
      col.field = need(c, "field", Value::Kind::String).asString();
      // Resolved while reading, because telemetryCell later takes it for granted that the named
      // field exists.
      const TypeInfo* type = TypeRegistry::instance().find(col.component);
      if (!type) throw ScenarioError{"unknown component type '" + col.component + "'", c.pos};
      if (!type->field(col.field))
        throw ScenarioError{col.component + " has no field '" + col.field + "'", c.pos};
    }
    s.columns.push_back(col);
  }
}

}  // namespace

bool readScenario(const std::string& path, Scenario& s, std::string& error) {
  std::string textIn;
  if (!files::readText(path, textIn, error)) return false;
  // Steps and columns are appended, so a reused Scenario must start empty. A later failure leaves
  // s partly filled.
  s = Scenario{};
  s.file = path;
  try {
    Value doc = parseJson(textIn);
    if (!doc.isObject()) throw ScenarioError{"a scenario is an object", doc.pos};
    static const char* keys[] = {"scene", "settings", "duration", "dt", "steps", "telemetry", "comment"};
    // A misspelt member is an error instead of a silently used default; "comment" is accepted and
    // not read.
    for (const auto& [k, v] : doc.members()) {
      const std::string& name = k;  // clang before 16 cannot capture a structured binding
      if (std::none_of(std::begin(keys), std::end(keys), [&](const char* key) { return name == key; }))
        throw ScenarioError{"unknown member '" + k + "'", v.pos};
    }
    s.scene = files::join(files::directoryOf(path), need(doc, "scene", Value::Kind::String).asString());
    if (const Value* st = doc.find("settings")) readIntegerSettings<ScenarioError>(*st, s.settings);
    s.duration = number(doc, "duration", 10, 0, kMaxDuration);
    s.dt = number(doc, "dt", 1.0f / 60.0f, kMinDt, kMaxDt);
    s.frames = framesIn(s.duration, s.dt);
    // Needed even without "telemetry", as dt may differ from the default: 0.5 s at dt 0.1 is 5
    // frames, not 30. readTelemetry replaces it.
    s.rowEvery = std::max(1L, framesIn(s.telemetryEvery, s.dt));
    if (const Value* steps = doc.find("steps")) {
      if (!steps->isArray()) throw ScenarioError{"\"steps\" must be an array", steps->pos};
      readSteps(*steps, s);
    }
    if (const Value* t = doc.find("telemetry")) {
      if (!t->isObject()) throw ScenarioError{"\"telemetry\" must be an object", t->pos};
      readTelemetry(*t, s);
    }
  } catch (const JsonError& e) {
    error = placeText(path, e.pos) + ": " + e.what();
    return false;
  } catch (const ScenarioError& e) {
    error = placeText(path, e.pos) + ": " + e.message;
    return false;
  }
  return true;
}

}  // namespace cm
