// Every registered component type round-trips through scene data using its
// one registration table: each field set to a value other than its default
// survives save and load into a fresh component.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/files/json.h"
#include "engine/files/scene_file.h"
#include "platform/reflect.h"
#include "support/headless.h"

namespace cm {
namespace {

// No registered component holds a template yet besides the level's car list;
// this one makes the template codecs part of the round trip.
struct TemplateHolder : Component {
  Prefab spare;
  Array<Prefab> spares;
  static void describe(TypeBuilder<TemplateHolder>& t) {
    t.field("spare", &TemplateHolder::spare);
    t.field("spares", &TemplateHolder::spares);
  }
};
CM_REGISTER_COMPONENT(TemplateHolder)

const std::string kTemplate = CARMECH_CONTENT_DIR "/cars/car1.json";

// One object that carries a component of every registered type, so that any
// reference field can point somewhere valid.
class Refs : public RefReader, public RefWriter {
 public:
  explicit Refs(SceneObject& target) : target_(target) {}
  SceneObject& resolveObject(const Value& v) override {
    if (!v.isString() || v.asString() != "#target") throw FieldError("unexpected reference", v.pos);
    return target_;
  }
  Prefab resolvePrefab(const Value& v) override { return Prefab{v.asString().substr(1)}; }
  Value objectId(const SceneObject& o) override {
    return &o == &target_ ? Value::string("#target") : Value();
  }
  Value prefabPath(const Prefab& p) override { return Value::string("@" + p.path); }

 private:
  SceneObject& target_;
};

bool startsWith(const std::string& s, const std::string& p) {
  return s.rfind(p, 0) == 0;
}

// A value of the same shape as `v` but different from it; null when the field cannot be varied generically.
Value vary(const Value& v, const std::string& type, const std::vector<std::string>& choices = {},
           const std::vector<FieldInfo>& members = {}) {
  switch (v.kind()) {
    case Value::Kind::Bool: return Value::boolean(!v.asBool());
    case Value::Kind::Number: return Value::number(v.asNumber() + 1);
    case Value::Kind::String:
      // A named enumeration takes another of its names.
      for (const std::string& c : choices)
        if (c != v.asString()) return Value::string(c);
      return Value::string(v.asString() + "x");
    case Value::Kind::Object: {
      Value o = Value::object();
      for (const auto& [k, m] : v.members()) {
        const std::string& name = k;  // clang 14 cannot capture a structured binding
        const auto info =
            std::find_if(members.begin(), members.end(), [&](const FieldInfo& f) { return f.name == name; });
        o.set(k, info == members.end() ? vary(m, "")
                                       : vary(m, info->typeDescription(), info->choices, info->members));
      }
      return o;
    }
    case Value::Kind::Array: {
      if (!v.items().empty()) {
        Value a = Value::array();
        for (const auto& e : v.items())
          a.push(e.isNumber() ? Value::number(e.asNumber() * 0.5 + 0.25) : vary(e, ""));
        return a;
      }
      const std::string elem = startsWith(type, "array of ") ? type.substr(9) : "";
      if (startsWith(elem, "reference"))
        return Value::array({Value::string("#target"), Value::string("#target")});
      if (elem == "float" || elem == "int") return Value::array({Value::number(2), Value::number(3)});
      if (elem == "bool") return Value::array({Value::boolean(true)});
      if (elem == "string") return Value::array({Value::string("x")});
      if (startsWith(elem, "vector"))
        return Value::array({Value::array({Value::number(1), Value::number(2), Value::number(3)})});
      if (startsWith(elem, "template")) return Value::array({Value::string("@" + kTemplate)});
      return Value();
    }
    case Value::Kind::Null:
      if (startsWith(type, "reference")) return Value::string("#target");
      if (startsWith(type, "template")) return Value::string("@" + kTemplate);
      return Value();
  }
  return Value();
}

// Equal up to 32-bit float rounding.
bool close(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber())
    return std::fabs(a.asNumber() - b.asNumber()) <= 1e-6 * std::max(1.0, std::fabs(a.asNumber()));
  if (a.kind() != b.kind()) return false;
  if (a.isArray()) {
    if (a.items().size() != b.items().size()) return false;
    for (size_t i = 0; i < a.items().size(); ++i)
      if (!close(a.items()[i], b.items()[i])) return false;
    return true;
  }
  if (a.isObject()) {
    if (a.members().size() != b.members().size()) return false;
    for (size_t i = 0; i < a.members().size(); ++i)
      if (a.members()[i].first != b.members()[i].first ||
          !close(a.members()[i].second, b.members()[i].second))
        return false;
    return true;
  }
  return a == b;
}

TEST(RegistrationRoundTrip, EveryFieldOfEveryRegisteredComponentSurvivesSaveAndLoad) {
  test::Headless h;
  auto target = h.engine.newStagedObject("target");
  for (const TypeInfo* t : TypeRegistry::instance().all()) target->addComponent(t->create());
  Refs refs(*target);

  int varied = 0;
  std::vector<std::unique_ptr<SceneObject>> kept;
  for (const TypeInfo* t : TypeRegistry::instance().all()) {
    SCOPED_TRACE(t->name);
    kept.push_back(h.engine.newStagedObject(t->name));
    SceneObject* a = kept.back().get();
    Component& ca = a->addComponent(t->create());
    for (const FieldInfo& f : t->fields) {
      SCOPED_TRACE(f.name);
      Value original = f.save(&ca, refs);
      Value changed = vary(original, f.typeDescription(), f.choices, f.members);
      if (changed.isNull()) continue;
      try {
        f.load(&ca, changed, refs);
      } catch (const FieldError&) {
        // Outside the field's range (an enumeration's last value + 1): try the other way.
        if (!original.isNumber()) throw;
        changed = Value::number(original.asNumber() - 1);
        f.load(&ca, changed, refs);
      }
      Value saved = f.save(&ca, refs);
      EXPECT_FALSE(close(saved, original)) << "the field did not take a new value";
      EXPECT_TRUE(close(saved, changed));
      ++varied;
    }
    // The whole component into a fresh one.
    auto b = h.engine.newStagedObject("b");
    Component& cb = b->addComponent(t->create());
    for (const FieldInfo& f : t->fields) f.load(&cb, f.save(&ca, refs), refs);
    for (const FieldInfo& f : t->fields) EXPECT_TRUE(close(f.save(&cb, refs), f.save(&ca, refs))) << f.name;
  }
  EXPECT_GT(varied, 20);

  // The same objects through the scene file text: saver, writer, parser and
  // loader, with references by "#id" and the objects' own data.
  std::vector<const SceneObject*> objects{target.get()};
  for (size_t i = 0; i < kept.size(); ++i) {
    SceneObject& o = *kept[i];
    o.node().setParent(&target->node(), false);
    o.node().setLocalPosition({0.5f * static_cast<float>(i), -2, 3.25f});
    o.node().setLocalRotation(Quat::euler(10, 20, 30));
    o.node().setLocalScale({1, 2, 0.5f});
    o.setTag(i % 2 ? "piston" : "Untagged");
    o.setActive(i % 3 != 0);
    objects.push_back(&o);
  }
  const std::string dir = CARMECH_CONTENT_DIR "/scenes";
  const Value first = saveObjects(objects, "every component", dir);
  BuiltObjects built;
  ASSERT_NO_THROW(built = buildObjects(h.engine, parseJson(writeJson(first)), dir + "/round-trip.json"));
  std::vector<const SceneObject*> loaded;
  for (const auto& o : built.objects) loaded.push_back(o.get());
  const Value second = saveObjects(loaded, "every component", dir);
  ASSERT_EQ(second.find("objects")->items().size(), objects.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(objects[i]->name());
    EXPECT_TRUE(close(second.find("objects")->items()[i], first.find("objects")->items()[i]))
        << writeJson(first.find("objects")->items()[i]) << "reads back as\n"
        << writeJson(second.find("objects")->items()[i]);
  }
}

// Every shipped scene and template reads back unchanged from what the saver writes.
TEST(RegistrationRoundTrip, ShippedContentSavesAndReloadsUnchanged) {
  namespace fs = std::filesystem;
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(CARMECH_CONTENT_DIR)) {
    const std::string path = e.path().string();
    // Scenes and templates only: index, scenario and tour files have formats of their own.
    const std::string folder = e.path().parent_path().filename().string();
    if (e.path().extension() != ".json" || e.path().filename() == "index.json" || folder == "scenarios" ||
        folder == "tours")
      continue;
    SCOPED_TRACE(path);
    test::Headless h;
    const std::string dir = e.path().parent_path().string();
    auto save = [&](const BuiltObjects& b) {
      std::vector<const SceneObject*> objs;
      for (const auto& o : b.objects) objs.push_back(o.get());
      return writeJson(saveObjects(objs, b.sceneName, dir));
    };
    std::string once, twice;
    ASSERT_NO_THROW(once = save(readObjects(h.engine, path)));
    ASSERT_NO_THROW(twice = save(buildObjects(h.engine, parseJson(once), path)));
    EXPECT_EQ(once, twice);
    ++files;
  }
  EXPECT_GE(files, 3);
}

}  // namespace
}  // namespace cm
