// The one registration table of every component type: its name, factory,
// fields (read and written as Values) and bindable operations. The scene
// loader, the saver, control bindings, scenario scripts and inspectors all
// read this table, so there is no parallel list to drift.
//
// A component registers in its source file:
//
//   void ecu::describe(TypeBuilder<ecu>& t) {
//     t.field("topspeed", &ecu::topspeed);
//     t.op("gearup", &ecu::gearup);
//   }
//   CM_REGISTER_COMPONENT(ecu)
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/prefab.h"
#include "platform/ref.h"
#include "platform/scene_object.h"
#include "platform/value.h"

namespace cm {

std::string demangledTypeName(const std::type_info& t);

// A value in scene data that does not fit its field; carries the place in the file.
class FieldError : public std::runtime_error {
 public:
  FieldError(const std::string& msg, SourcePos p) : std::runtime_error(msg), pos(p) {}
  SourcePos pos;
};

// Turns "#id" and "@path" strings into scene objects and templates while loading.
class RefReader {
 public:
  virtual ~RefReader() = default;
  // The object named by "#id"; throws FieldError for anything else or a dangling id.
  virtual SceneObject& resolveObject(const Value& v) = 0;
  // The template named by "@path" (relative to the file being read).
  virtual Prefab resolvePrefab(const Value& v) = 0;
};

// Turns references back into scene data while saving.
class RefWriter {
 public:
  virtual ~RefWriter() = default;
  virtual Value objectId(const SceneObject& obj) = 0;  // "#id", or null when not in the saved set
  virtual Value prefabPath(const Prefab& p) = 0;       // "@path"
};

template <class T, class Enable = void>
struct Codec;  // load/save of one field type; specialisations below

struct FieldInfo {
  std::string name;
  // "float", "array of Ref<PhysicsWheel>", ...: made when asked for, not at
  // registration, which runs at every start of the program.
  std::string typeDescription() const { return describeType ? describeType() : std::string(); }
  std::string (*describeType)() = nullptr;
  std::function<void(void* owner, const Value&, RefReader&)> load;
  std::function<Value(const void* owner, RefWriter&)> save;
  std::function<void(void* owner)> nameRefs;  // gives handles their field name
  std::vector<std::string> choices;           // an enumeration's value names, for inspectors
  std::vector<FieldInfo> members;             // a value struct's own fields
};

enum class ArgKind { None, Bool, Int, Float, String };
const char* toString(ArgKind k);

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  // Calls the operation; the Value must match `arg` (unchecked for None).
  std::function<void(Component&, const Value&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* field(const std::string& n) const;
  const OperationInfo* operation(const std::string& n) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& instance();
  void add(std::unique_ptr<TypeInfo> info);
  const TypeInfo* find(const std::string& name) const;
  const TypeInfo* find(std::type_index type) const;
  std::vector<const TypeInfo*> all() const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, const TypeInfo*> byName_;
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

// ---- field-table builders ----

// A number as an int argument: truncated towards zero, held to the int range, 0 for NaN
// (a control may send any float; converting one outside the range is undefined).
int saturatedInt(double d);

template <class S>
class StructBuilder {
 public:
  explicit StructBuilder(std::vector<FieldInfo>& out) : out_(out) {}

  // `member` may be declared in a base class of S (fields of a platform interface).
  template <class F, class B>
  StructBuilder& field(const char* name, F B::*member) {
    static_assert(std::is_base_of_v<B, S>, "field of an unrelated class");
    FieldInfo f;
    f.name = name;
    f.describeType = &Codec<F>::describe;
    f.load = [member](void* o, const Value& v, RefReader& r) {
      Codec<F>::load(static_cast<S*>(o)->*member, v, r);
    };
    f.save = [member](const void* o, RefWriter& w) {
      return Codec<F>::save(static_cast<const S*>(o)->*member, w);
    };
    f.nameRefs = [member, name](void* o) { Codec<F>::name(static_cast<S*>(o)->*member, name); };
    if constexpr (requires { Codec<F>::choices(); }) f.choices = Codec<F>::choices();
    if constexpr (requires { Codec<F>::fields(); }) f.members = Codec<F>::fields();
    out_.push_back(std::move(f));
    return *this;
  }
  // Fields declared in a base class (e.g. the platform interface the type implements).
  template <class F, class B>
  requires(std::is_base_of_v<B, S> && !std::is_same_v<B, S>) StructBuilder& field(const char* name,
                                                                                  F B::*member) {
    return field<F>(name, static_cast<F S::*>(member));
  }

 private:
  std::vector<FieldInfo>& out_;
};

template <class C>
class TypeBuilder : public StructBuilder<C> {
 public:
  explicit TypeBuilder(TypeInfo& info) : StructBuilder<C>(info.fields), info_(info) {}

  TypeBuilder& op(const char* name, void (C::*fn)()) {
    add(name, ArgKind::None, [fn](Component& c, const Value&) { (static_cast<C&>(c).*fn)(); });
    return *this;
  }
  TypeBuilder& op(const char* name, void (C::*fn)(bool)) {
    add(name, ArgKind::Bool, [fn](Component& c, const Value& v) { (static_cast<C&>(c).*fn)(v.asBool()); });
    return *this;
  }
  TypeBuilder& op(const char* name, void (C::*fn)(int)) {
    add(name, ArgKind::Int,
        [fn](Component& c, const Value& v) { (static_cast<C&>(c).*fn)(saturatedInt(v.asNumber())); });
    return *this;
  }
  TypeBuilder& op(const char* name, void (C::*fn)(float)) {
    add(name, ArgKind::Float,
        [fn](Component& c, const Value& v) { (static_cast<C&>(c).*fn)(static_cast<float>(v.asNumber())); });
    return *this;
  }
  TypeBuilder& op(const char* name, void (C::*fn)(const std::string&)) {
    add(name, ArgKind::String,
        [fn](Component& c, const Value& v) { (static_cast<C&>(c).*fn)(v.asString()); });
    return *this;
  }

 private:
  void add(const char* name, ArgKind k, std::function<void(Component&, const Value&)> fn) {
    info_.operations.push_back(OperationInfo{name, k, std::move(fn)});
  }
  TypeInfo& info_;
};

template <class C>
bool registerComponent(const char* name) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = std::type_index(typeid(C));
  info->create = [] {
    auto c = std::make_unique<C>();
    LifecycleAccess::setLoopHooks(*c, loopHooksOf<C>());
    return std::unique_ptr<Component>(std::move(c));
  };
  TypeBuilder<C> b(*info);
  C::describe(b);
  TypeRegistry::instance().add(std::move(info));
  return true;
}

#define CM_REGISTER_COMPONENT_AS(Type, Name) \
  [[maybe_unused]] static const bool cm_registered_##Type = ::cm::registerComponent<Type>(Name);
#define CM_REGISTER_COMPONENT(Type) CM_REGISTER_COMPONENT_AS(Type, #Type)

// ---- codecs ----

[[noreturn]] void throwKind(const Value& v, const std::string& expected);

template <>
struct Codec<bool> {
  static std::string describe() { return "bool"; }
  static void load(bool& f, const Value& v, RefReader&) {
    if (!v.isBool()) throwKind(v, "a boolean");
    f = v.asBool();
  }
  static Value save(bool f, RefWriter&) { return Value::boolean(f); }
  static void name(bool&, const char*) {}
};

// The whole number a Value holds, refused unless it lies in [lo, hi] (so
// that converting it to the field's type is exact and defined).
long long wholeNumber(const Value& v, long long lo, long long hi, const std::string& expected);

// The number a Value holds as a float, refused when it lies outside the
// float range (it would become infinity).
float floatNumber(const Value& v);

template <class T>
long long wholeNumberFor(const Value& v, const std::string& expected) {
  using L = std::numeric_limits<T>;
  constexpr long long kMax = std::numeric_limits<long long>::max();
  constexpr long long hi = static_cast<unsigned long long>(L::max()) > static_cast<unsigned long long>(kMax)
                               ? kMax
                               : static_cast<long long>(L::max());
  return wholeNumber(v, static_cast<long long>(L::min()), hi, expected);
}

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string describe() { return "int"; }
  static void load(T& f, const Value& v, RefReader&) {
    f = static_cast<T>(wholeNumberFor<T>(v, "an integer"));
  }
  static Value save(T f, RefWriter&) { return Value::number(static_cast<double>(f)); }
  static void name(T&, const char*) {}
};

// An enumeration whose scene values are limited declares, next to it,
// `constexpr EnumRange enumRange(E) { return {lo, hi}; }`; values outside are refused.
struct EnumRange {
  long long lo, hi;
};

// An enumeration may also name its values for scene files, next to it:
//   inline std::span<const EnumName> enumNames(Shape::Mesh) {
//     static constexpr EnumName names[] = {{0, "Box"}, {1, "Cylinder"}};
//     return names;
//   }
// Scene data then gives the name or the integer; the saver writes the name.
struct EnumName {
  long long value;
  const char* name;
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static constexpr bool kNamed = requires(T e) { enumNames(e); };

  static std::string describe() { return kNamed ? "enum (name or integer)" : "enum (integer)"; }
  static void load(T& f, const Value& v, RefReader&) {
    if constexpr (kNamed) {
      if (v.isString()) {
        for (const EnumName& n : enumNames(T{}))
          if (v.asString() == n.name) {
            f = static_cast<T>(static_cast<std::underlying_type_t<T>>(n.value));
            return;
          }
        std::string known;
        for (const EnumName& n : enumNames(T{})) known += (known.empty() ? "" : ", ") + std::string(n.name);
        throw FieldError("unknown name '" + v.asString() + "' (expected one of " + known + " or an integer)",
                         v.pos);
      }
    }
    const long long n = wholeNumberFor<std::underlying_type_t<T>>(
        v, kNamed ? "an enumeration name or integer" : "an integer enumeration value");
    if constexpr (requires(T e) { enumRange(e); }) {
      constexpr EnumRange r = enumRange(T{});
      if (n < r.lo || n > r.hi)
        throw FieldError("expected an enumeration value from " + std::to_string(r.lo) + " to " +
                             std::to_string(r.hi) + ", found " + std::to_string(n),
                         v.pos);
    }
    f = static_cast<T>(static_cast<std::underlying_type_t<T>>(n));
  }
  static Value save(T f, RefWriter&) {
    const auto n = static_cast<long long>(static_cast<std::underlying_type_t<T>>(f));
    if constexpr (kNamed)
      for (const EnumName& e : enumNames(T{}))
        if (e.value == n) return Value::string(e.name);
    return Value::number(static_cast<double>(n));
  }
  static void name(T&, const char*) {}
  static std::vector<std::string> choices() requires kNamed {
    std::vector<std::string> out;
    for (const EnumName& e : enumNames(T{})) out.push_back(e.name);
    return out;
  }
};

template <>
struct Codec<float> {
  static std::string describe() { return "float"; }
  static void load(float& f, const Value& v, RefReader&) { f = floatNumber(v); }
  static Value save(float f, RefWriter&) { return Value::number(static_cast<double>(f)); }
  static void name(float&, const char*) {}
};

template <>
struct Codec<std::string> {
  static std::string describe() { return "string"; }
  static void load(std::string& f, const Value& v, RefReader&) {
    if (!v.isString()) throwKind(v, "a string");
    f = v.asString();
  }
  static Value save(const std::string& f, RefWriter&) { return Value::string(f); }
  static void name(std::string&, const char*) {}
};

// Fixed-length arrays of numbers: Vec3 [x, y, z], Color [r, g, b] or [r, g, b, a].
void loadNumbers(float* out, size_t minCount, size_t maxCount, const Value& v, const char* what);

template <>
struct Codec<Vec3> {
  static std::string describe() { return "vector [x, y, z]"; }
  static void load(Vec3& f, const Value& v, RefReader&) { loadNumbers(&f.x, 3, 3, v, "[x, y, z]"); }
  static Value save(const Vec3& f, RefWriter&) {
    return Value::array({Value::number(f.x), Value::number(f.y), Value::number(f.z)});
  }
  static void name(Vec3&, const char*) {}
};

template <>
struct Codec<Color> {
  static std::string describe() { return "colour [r, g, b, a]"; }
  static void load(Color& f, const Value& v, RefReader&) {
    f.a = 1;
    loadNumbers(&f.r, 3, 4, v, "[r, g, b] or [r, g, b, a]");
  }
  static Value save(const Color& f, RefWriter&) {
    return Value::array({Value::number(f.r), Value::number(f.g), Value::number(f.b), Value::number(f.a)});
  }
  static void name(Color&, const char*) {}
};

template <>
struct Codec<Prefab> {
  static std::string describe() { return "template \"@path\""; }
  static void load(Prefab& f, const Value& v, RefReader& r) {
    if (v.isNull()) {
      f = {};
      return;
    }
    f = r.resolvePrefab(v);
  }
  static Value save(const Prefab& f, RefWriter& w) { return f.empty() ? Value() : w.prefabPath(f); }
  static void name(Prefab&, const char*) {}
};

template <class T>
T* targetOn(SceneObject& obj) {
  if constexpr (std::is_same_v<T, SceneObject>)
    return &obj;
  else if constexpr (std::is_same_v<T, Node>)
    return &obj.node();
  else
    return obj.findComponent<T>();
}

template <class T>
const SceneObject* ownerOf(const T& t) {
  if constexpr (std::is_same_v<T, SceneObject>)
    return &t;
  else
    return &t.object();
}

template <class T>
std::string refTargetName() {
  if constexpr (std::is_same_v<T, SceneObject>)
    return "scene object";
  else if constexpr (std::is_same_v<T, Node>)
    return "node";
  else
    return demangledTypeName(typeid(T));
}

template <class T>
struct Codec<Ref<T>> {
  static std::string describe() { return "reference \"#id\" to a " + refTargetName<T>(); }
  static void load(Ref<T>& f, const Value& v, RefReader& r) {
    if (v.isNull()) {
      f = Ref<T>();
      return;
    }
    SceneObject& obj = r.resolveObject(v);
    T* t = targetOn<T>(obj);
    if (!t)
      throw FieldError("object " + v.asString() + " ('" + obj.name() + "') has no " + refTargetName<T>(),
                       v.pos);
    f = Ref<T>(t);
  }
  static Value save(const Ref<T>& f, RefWriter& w) {
    T* t = f.tryGet();
    return t ? w.objectId(*ownerOf(*t)) : Value();
  }
  static void name(Ref<T>& f, const char* n) { f.setFieldName(n); }
};

template <class T>
struct VectorCodec {
  template <class V>
  static void loadInto(V& out, const Value& v, RefReader& r) {
    if (!v.isArray()) throwKind(v, "an array");
    std::vector<T> items(v.items().size());
    for (size_t i = 0; i < items.size(); ++i) Codec<T>::load(items[i], v.items()[i], r);
    out = V(std::move(items));
  }
  template <class V>
  static Value saveFrom(const V& in, RefWriter& w) {
    Value a = Value::array();
    for (const auto& e : in) a.push(Codec<T>::save(e, w));
    return a;
  }
};

template <class T>
struct Codec<Array<T>> {
  static std::string describe() { return "array of " + Codec<T>::describe(); }
  static void load(Array<T>& f, const Value& v, RefReader& r) { VectorCodec<T>::loadInto(f, v, r); }
  static Value save(const Array<T>& f, RefWriter& w) { return VectorCodec<T>::saveFrom(f, w); }
  static void name(Array<T>& f, const char* n) { f.setFieldName(n); }
};

template <class T>
struct Codec<std::vector<T>> {
  static std::string describe() { return "array of " + Codec<T>::describe(); }
  static void load(std::vector<T>& f, const Value& v, RefReader& r) { VectorCodec<T>::loadInto(f, v, r); }
  static Value save(const std::vector<T>& f, RefWriter& w) { return VectorCodec<T>::saveFrom(f, w); }
  static void name(std::vector<T>&, const char*) {}
};

// Value types with `static void describe(StructBuilder<T>&)` load from an object of their fields.
template <class T>
    struct Codec < T,
    std::enable_if_t < std::is_class_v<T>&& requires(StructBuilder<T>& b) {
  T::describe(b);
} >> {
  static const std::vector<FieldInfo>& fields() {
    static const std::vector<FieldInfo> f = [] {
      std::vector<FieldInfo> out;
      StructBuilder<T> b(out);
      T::describe(b);
      return out;
    }();
    return f;
  }
  static std::string describe() {
    return "object";
  }
  static void load(T & f, const Value& v, RefReader& r);
  static Value save(const T& f, RefWriter& w) {
    Value o = Value::object();
    for (const auto& fi : fields()) o.set(fi.name, fi.save(&f, w));
    return o;
  }
  static void name(T & f, const char*) {
    for (const auto& fi : fields()) fi.nameRefs(&f);
  }
};

// Loads the members of an object Value into fields; unknown members are refused.
void loadFields(void* owner, const std::vector<FieldInfo>& fields, const Value& v,
                const std::string& ownerName, RefReader& r);

template <class T>
    void Codec < T,
    std::enable_if_t < std::is_class_v<T>&&requires(StructBuilder<T>&b) {
  T::describe(b);
}
>> ::load(T& f, const Value& v, RefReader& r) {
  if (!v.isObject()) throwKind(v, "an object");
  loadFields(&f, fields(), v, "value", r);
}

}  // namespace cm
