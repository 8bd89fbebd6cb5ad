/*
 * Builds scene objects from scene and template files and writes them back. Reading goes from text
 * to a Value tree to buildObjects, which first makes the objects, then links and equips them, and
 * fills the component fields last, so that a reference may name something further down. The
 * finished set is handed to the engine only after the whole file was accepted. Saving runs the
 * other way, from the marked objects of the scene through saveObjects to an atomic write. Faults
 * travel as SceneFileError up to the loading functions that return a result, which turn them into
 * an error text.
 */
#include "engine/files/scene_file.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/files/file_io.h"
#include "engine/files/json.h"
#include "platform/reflect.h"

namespace cm {

// A position without a line yields the file name alone; otherwise the form is "a.json:3:7".
std::string placeText(const std::string& file, SourcePos pos) {
  if (pos.line <= 0) return file;
  return file + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column);
}

namespace {

[[noreturn]] void refuse(const std::string& file, SourcePos pos, const std::string& msg) {
  throw SceneFileError(placeText(file, pos) + ": " + msg);
}

// Resolves the "#id" and "@path" strings met while fields are loaded. `ids` must be filled first,
// as the first pass of buildObjects does. Its pointers are borrowed from the list of built
// objects, which has to outlive the lookups. The errors thrown here carry a position but no file
// name; the catching code adds that.
class Reader : public RefReader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)), dir_(files::directoryOf(file_)) {}

  SceneObject& resolveObject(const Value& v) override {
    if (!v.isString() || v.asString().size() < 2 || v.asString()[0] != '#')
      throw FieldError(std::string("expected a reference \"#id\", found ") + v.describe(), v.pos);
    // The map holds bare ids, so "#o3" is looked up as "o3".
    auto it = ids.find(v.asString().substr(1));
    if (it == ids.end())
      throw FieldError("reference " + v.asString() + " names no object in this file", v.pos);
    return *it->second;
  }

  Prefab resolvePrefab(const Value& v) override {
    if (!v.isString() || v.asString().size() < 2 || v.asString()[0] != '@')
      throw FieldError(std::string("expected a template \"@path\", found ") + v.describe(), v.pos);
    // Absolute, so the template is found whatever the working directory is later.
    std::string path = files::canonical(files::join(dir_, v.asString().substr(1)));
    // Only existence is checked here; the template's content is first read when it is
    // instantiated.
    if (!files::exists(path)) throw FieldError("template file " + path + " does not exist", v.pos);
    return Prefab{path};
  }

  std::unordered_map<std::string, SceneObject*> ids;

 private:
  // Declared before dir_, because members are initialised in this order and dir_ is computed from
  // file_.
  std::string file_;
  std::string dir_;
};

// Passes the address of x for three numbers, which relies on y and z lying directly behind it. A
// fault is reported with the member's name in front, as in "position: ...".
Vec3 readVec3(const Value& v, const std::string& file, const char* what) {
  Vec3 out;
  try {
    loadNumbers(&out.x, 3, 3, v, "[x, y, z]");
  } catch (const FieldError& e) {
    refuse(file, e.pos, std::string(what) + ": " + e.what());
  }
  return out;
}

// Links every object under its "parent", refusing references that name no
// object or would close a cycle. Linear in the number of objects however deep
// the hierarchy: each chain is walked once, and parents are linked before
// their children (by depth, file order within a depth), so a node has neither
// parent nor children when it is linked and linking costs no walk up or down.
void linkHierarchy(const std::vector<std::unique_ptr<SceneObject>>& objects,
                   const std::vector<Value>& entries, Reader& reader, const std::string& file) {
  const size_t n = objects.size();
  // References resolve to objects while the work below runs on indices, so this leads back from an
  // object to its place in the file. The lookup cannot miss: reader.ids holds only objects of this
  // same list.
  std::unordered_map<const SceneObject*, size_t> indexOf;
  for (size_t i = 0; i < n; ++i) indexOf.emplace(objects[i].get(), i);
  constexpr size_t kNone = static_cast<size_t>(-1);
  std::vector<size_t> parentOf(n, kNone);
  for (size_t i = 0; i < n; ++i) {
    const Value* p = entries[i].find("parent");
    // A missing parent and an explicit null both make the object a root.
    if (!p || p->isNull()) continue;
    try {
      parentOf[i] = indexOf.at(&reader.resolveObject(*p));
    } catch (const FieldError& e) {
      refuse(file, e.pos, std::string("parent: ") + e.what());
    }
  }
  // Depth of each object; 0 marks one not yet reached, kOnPath one on the chain being walked.
  constexpr size_t kOnPath = kNone;
  std::vector<size_t> depth(n, 0);
  std::vector<size_t> chain;
  // Read top down, a cycle is closed by its member furthest down the file;
  // the refusal names the first place in the file where one closes.
  size_t closing = kNone;
  for (size_t i = 0; i < n; ++i) {
    size_t at = i;
    // Climbs until it passes a root, meets an object whose depth is known, or meets its own chain.
    // No object enters a chain twice, which keeps the whole pass linear.
    while (at != kNone && depth[at] == 0) {
      depth[at] = kOnPath;
      chain.push_back(at);
      at = parentOf[at];
    }
    size_t d = 0;
    // Earlier chains have all been given real depths by now, so kOnPath can only mean this chain,
    // and therefore a cycle.
    if (at != kNone && depth[at] == kOnPath) {
      size_t last = at;
      // Goes from the end of the chain back to `at`, which covers the cycle but not the objects
      // leading into it. If object 0 is under 2, 2 under 1 and 1 under 0, the chain is 0, 2, 1 and
      // `last` becomes 2.
      for (auto it = chain.rbegin(); *it != at; ++it) last = std::max(last, *it);
      closing = std::min(closing, last);
    } else if (at != kNone) {
      d = depth[at];
    }
    // Numbered from the top down: for A under B under the root C, the chain A, B, C gets depths 3,
    // 2, 1. A later D under B starts from 2 and gets 3. Members of a cycle are numbered as well,
    // which stops later walks; those numbers are not used, since the refusal comes first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) depth[*it] = ++d;
    chain.clear();
  }
  if (closing != kNone) {
    const Value* p = entries[closing].find("parent");
    refuse(file, p->pos, "parent " + p->asString() + " would make a cycle");
  }
  std::vector<std::vector<size_t>> byDepth;
  for (size_t i = 0; i < n; ++i) {
    // Depths start at 1, so the roots go in slot 0. Filling the slots in index order keeps file
    // order within a level without sorting.
    if (byDepth.size() < depth[i]) byDepth.resize(depth[i]);
    byDepth[depth[i] - 1].push_back(i);
  }
  for (const auto& level : byDepth)
    for (size_t i : level)
      if (parentOf[i] != kNone) objects[i]->node().setParent(&objects[parentOf[i]]->node(), false);
}

}  // namespace

// Throws SceneFileError at the first fault. The objects made so far are owned by the local result,
// so they are destroyed when that happens.
BuiltObjects buildObjects(Engine& engine, const Value& doc, const std::string& file) {
  if (!doc.isObject()) refuse(file, doc.pos, "a scene file is an object with an \"objects\" array");
  for (const auto& [key, v] : doc.members())
    if (key != "objects" && key != "scene" && key != "comment")
      refuse(file, v.pos, "unknown member '" + key + "' (expected \"scene\", \"objects\")");
  const Value* list = doc.find("objects");
  if (!list || !list->isArray()) refuse(file, list ? list->pos : doc.pos, "\"objects\" must be an array");

  BuiltObjects built;
  if (const Value* name = doc.find("scene"); name && name->isString()) built.sceneName = name->asString();
  Reader reader(file);
  static const char* kKeys[] = {"id",    "name",   "parent", "position",   "rotation",
                                "scale", "active", "tag",    "components", "comment"};

  // Pass 1: every object exists, so references may point forward.
  for (const Value& entry : list->items()) {
    if (!entry.isObject())
      refuse(file, entry.pos, std::string("an object entry must be an object, found ") + entry.describe());
    for (const auto& [key, v] : entry.members()) {
      bool known = false;
      for (const char* k : kKeys) known |= key == k;
      if (!known) refuse(file, v.pos, "unknown member '" + key + "' of an object");
    }
    std::string name = "Object";
    if (const Value* n = entry.find("name")) {
      if (!n->isString()) refuse(file, n->pos, "\"name\" must be a string");
      name = n->asString();
    }
    // One object per entry, in file order: the later passes pair list item i with
    // built.objects[i], so no entry may be skipped here.
    built.objects.push_back(engine.newStagedObject(name));
    if (const Value* id = entry.find("id")) {
      if (!id->isString() || id->asString().empty())
        refuse(file, id->pos, "\"id\" must be a non-empty string");
      // emplace keeps the first owner of an id and reports false for the second, which is how a
      // repeated id is noticed.
      if (!reader.ids.emplace(id->asString(), built.objects.back().get()).second)
        refuse(file, id->pos, "id '" + id->asString() + "' is used twice");
    }
  }

  // Pass 2: hierarchy, pose, tag, active flag; then the components of every object.
  linkHierarchy(built.objects, list->items(), reader, file);
  // Local poses are set after linking, so they are meant relative to the parent and linking cannot
  // shift them. Members missing from the entry leave the new object's own values in place.
  for (size_t i = 0; i < built.objects.size(); ++i) {
    const Value& entry = list->items()[i];
    SceneObject& obj = *built.objects[i];
    if (const Value* v = entry.find("position")) obj.node().setLocalPosition(readVec3(*v, file, "position"));
    if (const Value* v = entry.find("rotation"))
      obj.node().setLocalRotation(Quat::euler(readVec3(*v, file, "rotation")));
    if (const Value* v = entry.find("scale")) obj.node().setLocalScale(readVec3(*v, file, "scale"));
    if (const Value* v = entry.find("tag")) {
      if (!v->isString()) refuse(file, v->pos, "\"tag\" must be a string");
      obj.setTag(v->asString());
    }
    if (const Value* v = entry.find("active")) {
      if (!v->isBool()) refuse(file, v->pos, "\"active\" must be true or false");
      obj.setActive(v->asBool());
    }
    const Value* comps = entry.find("components");
    if (!comps) continue;
    if (!comps->isArray()) refuse(file, comps->pos, "\"components\" must be an array");
    for (const Value& c : comps->items()) {
      if (!c.isObject()) refuse(file, c.pos, "a component entry must be an object");
      const Value* type = c.find("type");
      if (!type || !type->isString()) refuse(file, c.pos, "a component entry needs a \"type\" string");
      const TypeInfo* info = TypeRegistry::instance().find(type->asString());
      if (!info) refuse(file, type->pos, "unknown component type '" + type->asString() + "'");
      // Added in file order, without fields yet; the third pass finds the component again by its
      // index.
      obj.addComponent(info->create());
    }
  }

  // Pass 3: fields, now that every component a reference may name exists.
  for (size_t i = 0; i < built.objects.size(); ++i) {
    const Value* comps = list->items()[i].find("components");
    // No second type check is needed: the previous pass has refused a component list that is not
    // an array.
    if (!comps) continue;
    SceneObject& obj = *built.objects[i];
    for (size_t k = 0; k < comps->items().size(); ++k) {
      const Value& c = comps->items()[k];
      Component& comp = *obj.components()[k];
      Value fields = Value::object();
      // "type" has chosen the component and is not one of its fields. The copied values keep their
      // positions, so a bad field is still reported at its place in the file.
      for (const auto& [key, v] : c.members())
        if (key != "type") fields.members().emplace_back(key, v);
      try {
        loadFields(&comp, comp.typeInfo()->fields, fields, comp.typeName() + " on '" + obj.name() + "'",
                   reader);
      } catch (const FieldError& e) {
        refuse(file, e.pos, e.what());
      }
    }
  }

  // Collected in file order once all links are made; the first root is the one that instantiating
  // a template returns.
  for (auto& o : built.objects)
    if (!o->node().parent()) built.roots.push_back(o.get());
  return built;
}

BuiltObjects readObjects(Engine& engine, const std::string& path) {
  std::string text, error;
  // This message already names the path, and there is no position to add, so it does not go
  // through refuse.
  if (!files::readText(path, text, error)) throw SceneFileError(error);
  Value doc;
  try {
    doc = parseJson(text);
  } catch (const JsonError& e) {
    refuse(path, e.pos, e.what());
  }
  return buildObjects(engine, doc, path);
}

// Takes over the objects and makes them the new scene. They are marked as scene data before they
// are moved away, and saveScene later picks its objects by that mark. The fallback name serves
// files without a scene name.
void commitScene(Engine& engine, BuiltObjects built, const std::string& fallbackName) {
  auto scene = std::make_unique<Scene>(built.sceneName.empty() ? fallbackName : built.sceneName);
  for (auto& o : built.objects) scene->markSceneData(*o);
  engine.replaceScene(std::move(scene), std::move(built.objects));
}

bool loadSceneFile(Engine& engine, const std::string& path, std::string* error) {
  try {
    // The file is read and built completely before commitScene starts, so a refused file leaves
    // the running scene in place.
    commitScene(engine, readObjects(engine, path));
    return true;
  } catch (const SceneFileError& e) {
    if (error) *error = e.what();
    return false;
  }
}

bool addSceneFile(Engine& engine, const std::string& path, std::string* error) {
  try {
    BuiltObjects b = readObjects(engine, path);
    // Marked while `b` still owns the objects, because the next line moves them out. They join the
    // current scene, which keeps its own name.
    for (auto& o : b.objects) engine.scene().markSceneData(*o);
    engine.adopt(std::move(b.objects));
    return true;
  } catch (const SceneFileError& e) {
    if (error) *error = e.what();
    return false;
  }
}

// ---- saving ----

namespace {

// The counterpart of Reader: writes references as "#id" and templates as "@path" relative to the
// directory of the file. `ids` has to be complete before any field is saved.
class Writer : public RefWriter {
 public:
  explicit Writer(const std::string& fileDirectory) : dir_(fileDirectory) {}
  Value objectId(const SceneObject& obj) override {
    auto it = ids.find(&obj);
    // A reference to an object that is not being saved becomes null, since the file would have
    // nothing for it to name.
    return it == ids.end() ? Value() : Value::string("#" + it->second);
  }
  Value prefabPath(const Prefab& p) override { return Value::string("@" + files::relative(p.path, dir_)); }
  std::map<const SceneObject*, std::string> ids;

 private:
  std::string dir_;
};

Value vec(Vec3 v) {
  return Value::array({Value::number(v.x), Value::number(v.y), Value::number(v.z)});
}

// Euler angles read back from a rotation carry float noise (180.00002, -0):
// written to a ten-thousandth of a degree in [0, 360), a file saved, loaded
// and saved again reads the same.
Value eulerDegrees(Vec3 e) {
  auto clean = [](float a) {
    // 180.00002 rounds to 180, and -90 becomes 270. fmod keeps the sign, so -450 first becomes -90
    // and then 270 as well.
    double d = std::round(static_cast<double>(a) * 1e4) / 1e4;
    if (d >= 360 || d <= -360) d = std::fmod(d, 360.0);
    if (d < 0) d += 360;
    if (d >= 360 || d == 0) d = 0;  // folds 360 and -0
    return Value::number(d);
  };
  return Value::array({clean(e.x), clean(e.y), clean(e.z)});
}

}  // namespace

Value saveObjects(const std::vector<const SceneObject*>& objects, const std::string& sceneName,
                  const std::string& fileDirectory) {
  Writer w(fileDirectory);
  // All ids are given out before the first object is written, so a reference may point to a later
  // one. They follow the position in the list, o0, o1 and so on, and are made afresh for each
  // save.
  for (size_t i = 0; i < objects.size(); ++i) w.ids[objects[i]] = "o" + std::to_string(i);
  Value list = Value::array();
  for (const SceneObject* o : objects) {
    Value e = Value::object();
    e.set("id", Value::string(w.ids[o]));
    e.set("name", Value::string(o->name()));
    // The nearest ancestor that is saved too; nodes in between (pivots made at
    // run time) fold into the pose relative to it.
    const Node* saved = o->node().parent();
    while (saved && !w.ids.count(&saved->object())) saved = saved->parent();
    if (saved) e.set("parent", w.objectId(saved->object()));
    // With an unchanged parent, or none at all, the local pose can be written as it is. If nodes
    // were skipped, the pose is expressed relative to the saved ancestor. If no ancestor is saved,
    // the object becomes a root in the file and gets its world pose.
    if (saved == o->node().parent()) {
      e.set("position", vec(o->node().localPosition()));
      e.set("rotation", eulerDegrees(o->node().localEulerAngles()));
    } else if (saved) {
      e.set("position", vec(saved->inverseTransformPoint(o->node().position())));
      // Undoing the ancestor's rotation first leaves what remains between the two; on loading, the
      // ancestor's rotation is applied in front again.
      e.set("rotation", eulerDegrees((saved->rotation().inverse() * o->node().rotation()).eulerAngles()));
    } else {
      e.set("position", vec(o->node().position()));
      e.set("rotation", eulerDegrees(o->node().eulerAngles()));
    }
    e.set("scale", vec(o->node().localScale()));
    // The active flag and the tag are written only when they differ from the usual, which keeps
    // files short.
    if (!o->activeSelf()) e.set("active", Value::boolean(false));
    if (o->tag() != "Untagged") e.set("tag", Value::string(o->tag()));
    Value comps = Value::array();
    for (const auto& c : o->components()) {
      const TypeInfo* t = c->typeInfo();
      // A component without type information has no name to be written under, and one no longer
      // alive is not part of the saved state.
      if (!t || !c->alive()) continue;
      Value ce = Value::object();
      ce.set("type", Value::string(t->name));
      for (const auto& f : t->fields) ce.set(f.name, f.save(c.get(), w));
      comps.push(std::move(ce));
    }
    e.set("components", std::move(comps));
    list.push(std::move(e));
  }
  Value doc = Value::object();
  // Without this member, loading falls back on the name its caller supplies.
  if (!sceneName.empty()) doc.set("scene", Value::string(sceneName));
  doc.set("objects", std::move(list));
  return doc;
}

Value saveScene(Engine& engine, const std::string& fileDirectory) {
  // Objects that were never marked as scene data, such as those created while running, stay out of
  // the file. References whose object is gone are skipped.
  std::set<const SceneObject*> data;
  for (const auto& r : engine.scene().sceneData())
    if (const SceneObject* o = r.tryGet()) data.insert(o);
  // Collected in the order of the scene, not of the set, which sorts by address and would change
  // the file from run to run.
  std::vector<const SceneObject*> objs;
  for (const auto& o : engine.scene().objects())
    if (o->alive() && data.count(o.get())) objs.push_back(o.get());
  return saveObjects(objs, engine.scene().name(), fileDirectory);
}

bool saveSceneFile(Engine& engine, const std::string& path, std::string* error) {
  std::string err;
  // The whole document is built before the file is touched. Template paths are made relative to
  // the directory of the target, the same base that Reader joins them to.
  if (files::writeAtomic(path, writeJson(saveScene(engine, files::directoryOf(path))), err)) return true;
  if (error) *error = err;
  return false;
}

// ---- templates ----

namespace {

// Keeps each parsed template under its canonical path, so different spellings of a path share an
// entry. Returned pointers stay valid while further templates are added, because a std::map does
// not move its elements. A change on disk is not noticed once a template is cached.
struct TemplateCache {
  std::map<std::string, Value> documents;

  const Value* get(const std::string& path, std::string& error) {
    std::string key = files::canonical(path);
    auto it = documents.find(key);
    if (it != documents.end()) return &it->second;
    std::string text;
    if (!files::readText(path, text, error)) return nullptr;
    try {
      // Parsing happens before the insertion, so a faulty file leaves no entry and is read again
      // on the next request.
      return &documents.emplace(key, parseJson(text)).first->second;
    } catch (const JsonError& e) {
      error = placeText(path, e.pos) + ": " + e.what();
      return nullptr;
    }
  }
};

// Templates instantiated by objects of templates, nested at most this deep.
constexpr size_t kMaxTemplateNesting = 16;

std::string chainText(const Scene::TemplateChain& chain, const std::string& last) {
  std::string text;
  for (const std::string& t : chain) text += t + " -> ";
  return text + last;
}

// The chain of the objects a template instance is made of: the chain of the
// object whose hook asks for it, and the template itself. A template already
// in that chain instantiates itself, directly or through others, without end.
std::shared_ptr<const Scene::TemplateChain> chainFor(Engine& engine, const std::string& path) {
  auto chain = std::make_shared<Scene::TemplateChain>();
  // Outside a hook the chain starts empty. Inside one, the asking object's chain is copied rather
  // than extended, so instances created side by side do not count as nested. If a instantiates b
  // and b asks for a again, the copy holds a and b, and the loop below refuses a.
  if (const Component* asking = engine.runningHookComponent())
    if (auto outer = engine.scene().templateChain(asking->object())) *chain = *outer;
  const std::string key = files::canonical(path);
  for (const std::string& t : *chain)
    if (t == key)
      throw SceneFileError(key + ": the template instantiates itself (" + chainText(*chain, key) + ")");
  // A chain may grow to 16 templates; the request for a seventeenth is refused.
  if (chain->size() >= kMaxTemplateNesting)
    throw SceneFileError(key + ": templates nested more than " + std::to_string(kMaxTemplateNesting) +
                         " deep (" + chainText(*chain, key) + ")");
  chain->push_back(key);
  return chain;
}

Ref<SceneObject> instantiateWith(TemplateCache& cache, Engine& engine, const std::string& path, Vec3 position,
                                 Quat rotation, std::string* error) {
  std::string err;
  try {
    // Checked before the template is read or built, so endless nesting stops without creating
    // further objects.
    auto chain = chainFor(engine, path);
    const Value* doc = cache.get(path, err);
    if (!doc) throw SceneFileError(err);
    BuiltObjects b = buildObjects(engine, *doc, path);
    if (b.roots.empty()) throw SceneFileError(path + ": the template has no objects");
    // Known before the creation hooks run: one of them may instantiate again.
    for (const auto& o : b.objects) engine.scene().setTemplateChain(*o, chain);
    for (SceneObject* r : b.roots) {
      Node& n = r->node();
      // The template's own root pose is kept inside the requested one: a root at (1, 0, 0) placed
      // at (10, 0, 0) without rotation ends up at (11, 0, 0). Only roots are moved, as children
      // follow their parents.
      n.setLocalPosition(position + rotation * n.localPosition());
      n.setLocalRotation(rotation * n.localRotation());
    }
    // Taken before the objects are moved into the engine. With several roots, all are adopted but
    // only the first is returned.
    Ref<SceneObject> first(*b.roots.front());
    engine.adopt(std::move(b.objects));
    return first;
  } catch (const SceneFileError& e) {
    if (error) *error = e.what();
    // Logged as well as returned, because the installed loader passes no error string and the log
    // is then the only trace.
    engine.log().error(std::string("cannot instantiate template: ") + e.what());
    return {};
  }
}

}  // namespace

void installTemplateLoader(Engine& engine) {
  // Owned by the callback through a shared pointer, so it lives as long as the callback, and
  // copies of the callback use the same cache.
  auto cache = std::make_shared<TemplateCache>();
  engine.setInstantiator([cache](Engine& e, const Prefab& p, Vec3 pos, Quat rot) {
    return instantiateWith(*cache, e, p.path, pos, rot, nullptr);
  });
}

Ref<SceneObject> instantiateTemplate(Engine& engine, const std::string& path, Vec3 position, Quat rotation,
                                     std::string* error) {
  // A cache for this call alone, so the requested template is read from disk each time and edits
  // to it show up.
  TemplateCache cache;
  return instantiateWith(cache, engine, path, position, rotation, error);
}

}  // namespace cm
