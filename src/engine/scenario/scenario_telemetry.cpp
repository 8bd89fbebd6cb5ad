/*
 * Turns the telemetry columns of a scenario into text cells. checkColumn tells whether a column
 * can be read on a scene, telemetrySize estimates the output from the frame counts alone, and
 * telemetryRow builds one row while a drive plays, taking each cell from telemetryCell. Header and
 * row both put frame and time first and then follow s.columns, so their order must stay the same
 * for cells to line up with names.
 */
#include "engine/scenario/scenario_telemetry.h"

#include <cstdio>

#include "engine/files/json.h"
#include "engine/inspector/inspector.h"
#include "engine/named_table.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace cm {

namespace {

std::string number(double d) {
  return cellText(Value::number(d));
}

// Writes a reference as the object's name or the prefab's path, so that a cell shows readable
// text.
class NamesForRefs : public RefWriter {
 public:
  Value objectId(const SceneObject& o) override { return Value::string(o.name()); }
  Value prefabPath(const Prefab& p) override { return Value::string(p.path); }
};

// Matches the registered type exactly, by pointer, and returns the first living component of it,
// or null.
Component* componentOf(SceneObject& obj, const TypeInfo* type) {
  for (const auto& c : obj.components())
    if (c->alive() && c->typeInfo() == type) return c.get();
  return nullptr;
}

}  // namespace

std::string cellText(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Bool: return v.asBool() ? "true" : "false";
    case Value::Kind::Number: {
      char buf[32];
      // Six significant digits: 1234567 becomes 1.23457e+06.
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

const std::vector<ReadKind>& readKinds() {
  static const std::vector<ReadKind> kinds = {
      {"x", [](SceneObject& o) { return number(o.node().position().x); }},
      {"y", [](SceneObject& o) { return number(o.node().position().y); }},
      {"z", [](SceneObject& o) { return number(o.node().position().z); }},
      {"speed",
       [](SceneObject& o) {
         // No rigid body gives an empty cell rather than 0, which would look like a body at rest.
         Rigidbody* rb = o.findComponent<Rigidbody>();
         return rb ? number(rb->velocity().length()) : std::string();
       }},
  };
  return kinds;
}

const ReadKind* findReadKind(const std::string& name) {
  return findNamed(readKinds(), name);
}
std::string readKindNames() {
  return namesOf(readKinds());
}

// With the default 600 frames, a row every 30 and 3 columns, this gives 21 rows of 5 columns, so
// 21 * 5 * 12 = 1260 bytes. Without columns all sizes are 0. rowEvery must be at least 1.
TelemetrySize telemetrySize(const Scenario& s) {
  TelemetrySize size;
  if (s.columns.empty()) return size;
  // A row at frame 0 and at every multiple of rowEvery up to the last frame.
  size.rows = static_cast<uint64_t>(s.frames / s.rowEvery) + 1;
  size.columns = s.columns.size() + 2;
  size.bytes = size.rows * size.columns * 12;
  return size;
}

std::vector<std::string> telemetryHeader(const Scenario& s) {
  std::vector<std::string> h{"frame", "time_s"};
  for (const auto& c : s.columns) h.push_back(c.name);
  return h;
}

std::string checkColumn(Engine& engine, const TelemetryColumn& col) {
  if (!col.card.empty()) return "";
  Ref<SceneObject> obj = engine.find(col.object);
  if (!obj) return "column '" + col.name + "': no object named '" + col.object + "' in the scene";
  // A read column needs only its object, so "speed" passes here without a rigid body and then
  // gives empty cells.
  if (col.read.empty() && !componentOf(*obj, TypeRegistry::instance().find(col.component)))
    return "column '" + col.name + "': '" + col.object + "' has no " + col.component;
  return "";
}

std::string telemetryCell(DriveContext& drive, const TelemetryColumn& col) {
  if (!col.card.empty()) return drive.inspector.field(col.card);
  // Found by name for each cell, so an object that has gone during the drive leaves its cells
  // empty and the row keeps its length.
  Ref<SceneObject> obj = drive.engine.find(col.object);
  if (!obj) return "";
  if (!col.read.empty()) {
    const ReadKind* kind = findReadKind(col.read);  // callers outside a scenario file may name any
    return kind ? kind->cell(*obj) : "";
  }
  const TypeInfo* type = TypeRegistry::instance().find(col.component);
  Component* c = componentOf(*obj, type);
  NamesForRefs refs;
  return c ? cellText(type->field(col.field)->save(c, refs)) : "";
}

std::vector<std::string> telemetryRow(DriveContext& drive, const Scenario& s, long frame) {
  std::vector<std::string> row{std::to_string(frame), number(drive.engine.time().time)};
  for (const auto& col : s.columns) row.push_back(telemetryCell(drive, col));
  return row;
}

}  // namespace cm
