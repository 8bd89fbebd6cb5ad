/*
 * Builds each value by filling the one payload that matches its kind and leaving the rest at their
 * defaults, so reading a fresh value as the wrong kind gives a default, not an error. Object
 * members sit in a vector scanned from the front, so they keep insertion order.
 */
#include "platform/value.h"

namespace cm {

Value Value::boolean(bool b) {
  Value v;
  v.kind_ = Kind::Bool;
  v.bool_ = b;
  return v;
}
Value Value::number(double n) {
  Value v;
  v.kind_ = Kind::Number;
  v.number_ = n;
  return v;
}
Value Value::string(std::string s) {
  Value v;
  v.kind_ = Kind::String;
  v.string_ = std::move(s);
  return v;
}
Value Value::array(std::vector<Value> items) {
  Value v;
  v.kind_ = Kind::Array;
  v.items_ = std::move(items);
  return v;
}
Value Value::object() {
  Value v;
  v.kind_ = Kind::Object;
  return v;
}

const char* Value::describe(Kind k) {
  switch (k) {
    case Kind::Null: return "null";
    case Kind::Bool: return "a boolean";
    case Kind::Number: return "a number";
    case Kind::String: return "a string";
    case Kind::Array: return "an array";
    case Kind::Object: return "an object";
  }
  return "?";
}

const Value* Value::find(const std::string& key) const {
  for (const auto& [k, v] : members_)
    if (k == key) return &v;
  return nullptr;
}

Value* Value::find(const std::string& key) {
  for (auto& [k, v] : members_)
    if (k == key) return &v;
  return nullptr;
}

// Turns a value of another kind into an object. An existing key is overwritten in place; a new one
// is appended, which can invalidate pointers and references from earlier calls.
Value& Value::set(const std::string& key, Value v) {
  kind_ = Kind::Object;
  if (Value* existing = find(key)) return *existing = std::move(v);
  members_.emplace_back(key, std::move(v));
  return members_.back().second;
}

// Source positions do not count. Object members compare in order, so the same members set in
// another order are unequal.
bool Value::operator==(const Value& o) const {
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case Kind::Null: return true;
    case Kind::Bool: return bool_ == o.bool_;
    case Kind::Number: return number_ == o.number_;
    case Kind::String: return string_ == o.string_;
    case Kind::Array: return items_ == o.items_;
    case Kind::Object: return members_ == o.members_;
  }
  return false;
}

}  // namespace cm
