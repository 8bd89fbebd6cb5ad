/*
 * Keeps the table of component types and does the checked conversions from scene Values into C++
 * fields. Registration hands each finished TypeInfo to the registry, which owns it and indexes it
 * by name and by C++ type. On loading, loadFields matches each member of an object to a FieldInfo
 * and calls its load function, which may come back here for numbers or nested objects. A value
 * that doesn't fit throws FieldError with its place in the file.
 */
#include "platform/reflect.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace cm {

std::string demangledTypeName(const std::type_info& t) {
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : t.name();
  // The text is already copied into out; free also accepts the null left by a failed demangle.
  std::free(d);
  // Only a leading namespace goes: "cm::Array<cm::Node>" becomes "Array<cm::Node>".
  if (out.rfind("cm::", 0) == 0) out = out.substr(4);
  return out;
}

const char* toString(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "none";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
  }
  return "?";
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::operation(const std::string& n) const {
  for (const auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
  // Never destroyed: the table lives as long as the process, and taking it
  // apart at exit would cost every run of the program (`--version` too).
  static TypeRegistry* r = new TypeRegistry;
  return *r;
}

void TypeRegistry::add(std::unique_ptr<TypeInfo> info) {
  if (byName_.count(info->name)) throw std::logic_error("component type registered twice: " + info->name);
  // The maps hold plain pointers into the heap object, so they stay valid when types_ grows; both
  // must be filled before info is moved from.
  byName_[info->name] = info.get();
  byType_[info->type] = info.get();
  types_.push_back(std::move(info));
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

void throwKind(const Value& v, const std::string& expected) {
  throw FieldError(std::string("expected ") + expected + ", found " + v.describe(), v.pos);
}

int saturatedInt(double d) {
  // NaN fails both range tests below and would reach the cast, which is undefined for it.
  if (!(d == d)) return 0;
  if (d >= 2147483647.0) return 2147483647;
  if (d <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(d);
}

long long wholeNumber(const Value& v, long long lo, long long hi, const std::string& expected) {
  // NaN is refused here, since it never equals itself; infinity equals its own floor and is left
  // to the range test.
  if (!v.isNumber() || std::floor(v.asNumber()) != v.asNumber()) throwKind(v, expected);
  const double d = v.asNumber();
  // 2^63 itself is past every long long, though it compares equal to (double)LLONG_MAX.
  if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi) && d < std::ldexp(1.0, 63))) {
    char found[32];
    std::snprintf(found, sizeof found, "%.17g", d);
    throw FieldError("expected " + expected + " from " + std::to_string(lo) + " to " + std::to_string(hi) +
                         ", found " + found,
                     v.pos);
  }
  return static_cast<long long>(d);
}

float floatNumber(const Value& v) {
  if (!v.isNumber()) throwKind(v, "a number");
  const double d = v.asNumber();
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    char found[32];
    std::snprintf(found, sizeof found, "%g", d);
    throw FieldError(std::string("expected a number within the float range, found ") + found, v.pos);
  }
  return static_cast<float>(d);
}

void loadNumbers(float* out, size_t minCount, size_t maxCount, const Value& v, const char* what) {
  if (!v.isArray() || v.items().size() < minCount || v.items().size() > maxCount)
    throwKind(v, std::string("an array ") + what);
  // Elements beyond those given stay untouched: a three-number colour keeps the alpha of 1 that
  // Codec<Color> set beforehand.
  for (size_t i = 0; i < v.items().size(); ++i) {
    const Value& e = v.items()[i];
    out[i] = floatNumber(e);
  }
}

void loadFields(void* owner, const std::vector<FieldInfo>& fields, const Value& v,
                const std::string& ownerName, RefReader& r) {
  // Fields that the data doesn't mention keep their present values.
  for (const auto& [key, val] : v.members()) {
    const FieldInfo* fi = nullptr;
    for (const auto& f : fields)
      if (f.name == key) fi = &f;
    if (!fi) throw FieldError("unknown field '" + key + "' in " + ownerName, val.pos);
    try {
      fi->load(owner, val, r);
    } catch (const FieldError& e) {
      // Nested objects add a prefix per level, as in "field 'a' of T: field 'b' of value: ...",
      // while the innermost known position is kept.
      throw FieldError("field '" + key + "' of " + ownerName + ": " + e.what(), e.pos.line ? e.pos : val.pos);
    }
  }
}

}  // namespace cm
