/*
 * Reads a scenario file into steps and telemetry columns, then plays them against a loaded scene
 * and collects rows of text cells. The reading helpers throw on the first mistake, and
 * readScenario turns that into an error with its place in the file. Playing relies on what reading
 * established: steps sorted by time, a frame length above zero, and columns whose component and
 * field are registered. Within a frame of the drive, due steps come first, then the row, then the
 * engine's frame and the inspector's update.
 */
#include "engine/scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "engine/files/file_io.h"
#include "engine/files/json.h"
#include "engine/files/scene_file.h"
#include "engine/inspector/inspector.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace cm {
namespace {

// Kept as a double so that a number from the file is compared before it is narrowed; converting a
// double beyond the float range is undefined behaviour.
constexpr double kMaxFloat = std::numeric_limits<float>::max();
// A frame of game time is capped at a third of a second; steps finer than
// this or drives longer than a day are not meant.
constexpr double kMinDt = 1e-4, kMaxDt = 1;
// At the finest step this makes 86400 / 0.0001 = 864,000,000 frames, which still fits a 32-bit
// long.
constexpr double kMaxDuration = 86400;

// Thrown by the reading helpers and caught in readScenario, which joins the position and the
// message. It must not be thrown while playing, where nothing catches it.
struct ScenarioError {
  std::string message;
  SourcePos pos;
};

// Finds a required member of the given kind. A missing one is reported at the enclosing object, as
// it has no place of its own; a wrong kind is reported at the value. The reference points into the
// parsed document and lasts only as long as that does.
const Value& need(const Value& obj, const char* key, Value::Kind kind) {
  const Value* v = obj.find(key);
  if (!v) throw ScenarioError{std::string("missing \"") + key + "\"", obj.pos};
  if (v->kind() != kind)
    throw ScenarioError{
        std::string("\"") + key + "\" must be " + Value::describe(kind) + ", found " + v->describe(), v->pos};
  return *v;
}

// Every number a scenario gives becomes a float or a frame count: one outside
// [lo, hi] is refused before any conversion.
float number(const Value& obj, const char* key, float fallback, double lo = 0, double hi = kMaxFloat) {
  const Value* v = obj.find(key);
  if (!v) return fallback;
  // The range test is written as a negated "inside" so that NaN, which fails every comparison, is
  // refused too. The fallback is returned above without being checked.
  if (!v->isNumber() || !(v->asNumber() >= lo && v->asNumber() <= hi)) {
    auto shown = [](double d) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", d);
      return std::string(buf);
    };
    // The float limits stand for "no bound", and the lower one is tested first because a slide's
    // value has both. "dt" gives "from 0.0001 to 1", and "at" gives "of at least 0".
    const std::string range = lo == -kMaxFloat  ? "within the float range"
                              : hi == kMaxFloat ? "of at least " + shown(lo)
                                                : "from " + shown(lo) + " to " + shown(hi);
    throw ScenarioError{std::string("\"") + key + "\" must be a number " + range, v->pos};
  }
  return static_cast<float>(v->asNumber());
}

// A tap at a screen pixel: "pick": [x, y].
void readPick(const Value& v, ScenarioStep& step) {
  // The order matters: the kind is checked before the items are counted, and the count before they
  // are indexed.
  if (!v.isArray() || v.items().size() != 2 || !v.items()[0].isNumber() || !v.items()[1].isNumber() ||
      !(std::fabs(v.items()[0].asNumber()) <= kMaxFloat && std::fabs(v.items()[1].asNumber()) <= kMaxFloat))
    throw ScenarioError{"\"pick\" is a screen point [x, y] in pixels", v.pos};
  step.kind = ScenarioStep::Kind::Pick;
  step.x = static_cast<float>(v.items()[0].asNumber());
  step.y = static_cast<float>(v.items()[1].asNumber());
}

void readSteps(const Value& list, Scenario& s) {
  for (const Value& e : list.items()) {
    if (!e.isObject()) throw ScenarioError{"a step must be an object", e.pos};
    ScenarioStep step;
    step.at = number(e, "at", 0);
    static const std::pair<const char*, ScenarioStep::Kind> kinds[] = {
        {"press", ScenarioStep::Kind::Press},
        {"release", ScenarioStep::Kind::Release},
        {"click", ScenarioStep::Kind::Click},
        {"slide", ScenarioStep::Kind::Slide}};
    // All the keys are tried, even after a match, so that a step with both "press" and "click"
    // counts 2 and is refused instead of quietly keeping the later one.
    int found = 0;
    for (const auto& [key, kind] : kinds)
      if (const Value* v = e.find(key)) {
        if (!v->isString()) throw ScenarioError{std::string("\"") + key + "\" names a control label", v->pos};
        step.kind = kind;
        step.control = v->asString();
        ++found;
      }
    if (const Value* p = e.find("pick")) {
      readPick(*p, step);
      ++found;
    }
    if (found != 1)
      throw ScenarioError{"a step has exactly one of press, release, click, slide, pick", e.pos};
    if (step.kind == ScenarioStep::Kind::Slide) {
      // Makes the value compulsory for a slide; the call after it only checks the range, and its
      // fallback of 0 is never used.
      need(e, "value", Value::Kind::Number);
      step.value = number(e, "value", 0, -kMaxFloat, kMaxFloat);
    }
    s.steps.push_back(step);
  }
  // runScenario walks the steps with one index and stops at the first that is not due, so they
  // must ascend by time. The stable sort keeps steps with equal times in file order, so a press
  // written before a release stays before it.
  std::stable_sort(s.steps.begin(), s.steps.end(),
                   [](const ScenarioStep& a, const ScenarioStep& b) { return a.at < b.at; });
}

void readTelemetry(const Value& t, Scenario& s) {
  s.telemetryEvery = number(t, "every", 0.5f);
  // The range check above lets 0 through, but with 0 the next row's time would never advance and
  // every frame would give a row.
  if (s.telemetryEvery <= 0) throw ScenarioError{"\"every\" must be above 0", t.pos};
  for (const Value& c : need(t, "columns", Value::Kind::Array).items()) {
    if (!c.isObject()) throw ScenarioError{"a column must be an object", c.pos};
    TelemetryColumn col;
    col.name = need(c, "name", Value::Kind::String).asString();
    // The sources are tried in order: a card column needs no object and ends here, and "read"
    // takes precedence over "component" and "field", which are then not looked at.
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
      if (!r->isString() ||
          (r->asString() != "x" && r->asString() != "y" && r->asString() != "z" && r->asString() != "speed"))
        throw ScenarioError{"\"read\" is one of x, y, z, speed", r->pos};
      col.read = r->asString();
    } else {
      col.component = need(c, "component", Value::Kind::String).asString();
      col.field = need(c, "field", Value::Kind::String).asString();
      // Looking up the type and the field here gives the mistake a place in the file, and lets
      // read use both later without testing for null.
      const TypeInfo* type = TypeRegistry::instance().find(col.component);
      if (!type) throw ScenarioError{"unknown component type '" + col.component + "'", c.pos};
      if (!type->field(col.field))
        throw ScenarioError{col.component + " has no field '" + col.field + "'", c.pos};
    }
    s.columns.push_back(col);
  }
}

// Searches active objects and enabled components for a button, hold control or slider. A matching
// label wins wherever it is found, so an object named "Start" that comes first still loses to a
// later button labelled "Start". The first match by object name is returned only when no label
// fits, and null when nothing does.
Component* controlNamed(Engine& engine, const std::string& name) {
  Component* byObjectName = nullptr;
  for (const auto& o : engine.scene().objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      if (!c->isActiveAndEnabled()) continue;
      const std::string* label = nullptr;
      if (auto* b = dynamic_cast<Button*>(c.get())) label = &b->label;
      if (auto* h = dynamic_cast<HoldControl*>(c.get())) label = &h->label;
      if (auto* s = dynamic_cast<Slider*>(c.get())) label = &s->label;
      if (!label) continue;
      if (*label == name) return c.get();
      if (!byObjectName && o->name() == name) byObjectName = c.get();
    }
  }
  return byObjectName;
}

// Plays one step, or returns false with the reason in error. The casts give null both for a
// missing control and for one of another type, so pressing a slider and pressing a control that
// does not exist end in the same message.
bool play(Engine& engine, Inspector& inspector, const ScenarioStep& step, std::string& error) {
  Component* c = controlNamed(engine, step.control);
  auto* button = dynamic_cast<Button*>(c);
  auto* hold = dynamic_cast<HoldControl*>(c);
  auto* slider = dynamic_cast<Slider*>(c);
  switch (step.kind) {
    case ScenarioStep::Kind::Click:
      if (button) return button->press(), true;
      break;
    case ScenarioStep::Kind::Press:
      if (hold) return hold->press(), true;
      break;
    case ScenarioStep::Kind::Release:
      if (hold) return hold->release(), true;
      break;
    case ScenarioStep::Kind::Slide:
      if (slider) return slider->setValue(step.value), true;
      break;
    case ScenarioStep::Kind::Pick:
      // A tap on empty space closes the card; that is no failure.
      inspector.tap(step.x, step.y, engine.screen().width, engine.screen().height);
      return true;
  }
  // Indexed by the step's kind, so the entries must follow the order of the enum. Pick has
  // returned by now and needs none. A failed click gives, for example, "at 3.500 s: no active
  // button labelled 'Gear up'".
  static const char* what[] = {"hold control", "hold control", "button", "slider"};
  char at[32];
  std::snprintf(at, sizeof at, "%.3f", static_cast<double>(step.at));
  error = std::string("at ") + at + " s: no active " + what[static_cast<int>(step.kind)] + " labelled '" +
          step.control + "'";
  return false;
}

// Six significant digits keep cells short: 12.3456789 becomes 12.3457, and 1234567 becomes
// 1.23457e+06.
std::string text(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Bool: return v.asBool() ? "true" : "false";
    case Value::Kind::Number: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.6g", v.asNumber());
      return buf;
    }
    case Value::Kind::String: return v.asString();
    case Value::Kind::Null: return "";
    default: {
      std::string json = writeJson(v);
      json.pop_back();  // the writer's closing newline
      return json;
    }
  }
}

// Lets a field's save run outside a scene file: references come out as an object's name or a
// prefab's path.
class NoRefs : public RefWriter {
 public:
  Value objectId(const SceneObject& o) override { return Value::string(o.name()); }
  Value prefabPath(const Prefab& p) override { return Value::string(p.path); }
};

// The object is looked up again for each cell, so one that appears or goes during the drive gives
// empty cells only while it is absent.
std::string read(Engine& engine, const Inspector& inspector, const TelemetryColumn& col) {
  if (!col.card.empty()) return inspector.field(col.card);
  Ref<SceneObject> obj = engine.find(col.object);
  if (!obj) return "";
  if (!col.read.empty()) {
    if (col.read == "speed") {
      Rigidbody* rb = obj->findComponent<Rigidbody>();
      return rb ? text(Value::number(rb->velocity().length())) : "";
    }
    Vec3 p = obj->node().position();
    return text(Value::number(col.read == "x" ? p.x : (col.read == "y" ? p.y : p.z)));
  }
  // Takes the first living component of the type. Unlike controlNamed, it does not ask whether the
  // component is enabled. The field is used unchecked, so the column must name a registered type
  // and field.
  const TypeInfo* type = TypeRegistry::instance().find(col.component);
  for (const auto& c : obj->components())
    if (c->alive() && c->typeInfo() == type) {
      NoRefs refs;
      return text(type->field(col.field)->save(c.get(), refs));
    }
  return "";
}

// Quotes a cell only when a comma, quote or line break would split it, and doubles the quotes
// inside: 5" becomes "5""".
std::string csvCell(const std::string& s) {
  if (s.find_first_of(",\"\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char ch : s) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + "\"";
}

}  // namespace

bool readScenario(const std::string& path, Scenario& s, std::string& error) {
  std::string textIn;
  if (!files::readText(path, textIn, error)) return false;
  // Cleared only after the file was read. A mistake found later leaves the scenario partly filled,
  // so it is not to be used after a false return.
  s = Scenario{};
  s.file = path;
  try {
    Value doc = parseJson(textIn);
    if (!doc.isObject()) throw ScenarioError{"a scenario is an object", doc.pos};
    static const char* keys[] = {"scene", "settings", "duration", "dt", "steps", "telemetry", "comment"};
    // A misspelt optional member such as "step" would otherwise be ignored and the drive would run
    // without its steps. "comment" is accepted but not read.
    for (const auto& [k, v] : doc.members()) {
      const std::string& name = k;  // clang before 16 cannot capture a structured binding
      if (std::none_of(std::begin(keys), std::end(keys), [&](const char* key) { return name == key; }))
        throw ScenarioError{"unknown member '" + k + "'", v.pos};
    }
    s.scene = files::join(files::directoryOf(path), need(doc, "scene", Value::Kind::String).asString());
    if (const Value* st = doc.find("settings")) {
      if (!st->isObject()) throw ScenarioError{"\"settings\" must be an object of integers", st->pos};
      for (const auto& [k, v] : st->members()) {
        // Refuses fractions and NaN by the floor test, and infinities and large values by the
        // range, so the cast below is defined. The range is symmetric: -2147483647 passes,
        // -2147483648 does not.
        if (!v.isNumber() || v.asNumber() != std::floor(v.asNumber()) ||
            !(std::fabs(v.asNumber()) <= std::numeric_limits<int>::max()))
          throw ScenarioError{"setting '" + k + "' must be an integer", v.pos};
        s.settings.emplace_back(k, static_cast<int>(v.asNumber()));
      }
    }
    s.duration = number(doc, "duration", 10, 0, kMaxDuration);
    s.dt = number(doc, "dt", 1.0f / 60.0f, kMinDt, kMaxDt);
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

ScenarioResult runScenario(Engine& engine, const Scenario& s, const std::function<void()>& afterFrame) {
  ScenarioResult r;
  // Set before the scene loads, so that whatever reads a setting during loading finds the
  // scenario's value.
  for (const auto& [k, v] : s.settings) engine.settings().setInt(k, v);
  if (!loadSceneFile(engine, s.scene, &r.error)) {
    r.ok = false;
    return r;
  }
  r.header.push_back("time");
  for (const auto& c : s.columns) r.header.push_back(c.name);
  // Taken after the scene has loaded, so errors logged while loading are not counted as the
  // drive's.
  const int errorsBefore = engine.log().count(LogLevel::Error);
  Inspector inspector(engine);
  size_t next = 0;
  float nextRow = 0;
  // Adding a half rounds to the nearest frame: 30 s at 0.0166667 gives about 1799.996, which plain
  // truncation would make 1799 instead of 1800.
  const long frames = static_cast<long>(s.duration / s.dt + 0.5f);
  for (long f = 0; f <= frames; ++f) {
    // Steps due by now are played before the frame that follows them.
    const float now = static_cast<float>(f) * s.dt;
    // The half frame of tolerance picks the nearest frame: with dt 0.1, a step at 0.34 plays at
    // 0.3 and one at 0.36 at 0.4. The time is computed from the frame number, so rounding errors
    // do not add up.
    while (next < s.steps.size() && s.steps[next].at <= now + s.dt * 0.5f) {
      std::string err;
      // A failed step does not end the drive. The result is marked not ok and the later steps
      // still play; a further failure replaces the message.
      if (!play(engine, inspector, s.steps[next], err)) {
        r.ok = false;
        r.error = s.file + ": " + err;
      }
      ++next;
    }
    // nextRow advances by the interval and not from the row's own time, so rows do not drift: with
    // dt 0.1 and an interval of 0.32 they fall on frames 0, 3, 6 and 10.
    if (!s.columns.empty() && now + s.dt * 0.5f >= nextRow) {
      std::vector<std::string> row{text(Value::number(engine.time().time))};
      for (const auto& c : s.columns) row.push_back(read(engine, inspector, c));
      r.rows.push_back(std::move(row));
      nextRow += s.telemetryEvery;
    }
    // The last pass only plays due steps and takes a row, which shows the state at the end. A
    // duration of 0 therefore still gives one row.
    if (f == frames) break;
    engine.frame(s.dt);
    inspector.update();
    if (afterFrame) afterFrame();
  }
  r.errorsLogged = engine.log().count(LogLevel::Error) - errorsBefore;
  return r;
}

// The inspector is made for this one call and has had no tap, so a card column does not see a card
// opened elsewhere.
std::string readTelemetry(Engine& engine, const TelemetryColumn& column) {
  return read(engine, Inspector(engine), column);
}

std::string telemetryCsv(const ScenarioResult& r) {
  std::ostringstream out;
  auto line = [&](const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) out << (i ? "," : "") << csvCell(cells[i]);
    out << '\n';
  };
  line(r.header);
  for (const auto& row : r.rows) line(row);
  return out.str();
}

}  // namespace cm
