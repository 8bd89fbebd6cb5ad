// A small document value (the shape of JSON) with source positions, used by
// scene files, the component registration table and control bindings.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace cm {

struct SourcePos {
  int line = 0;    // 1-based; 0 when the value was not read from a file
  int column = 0;  // 1-based
};

class Value {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  Value() = default;
  static Value boolean(bool b);
  static Value number(double n);
  static Value string(std::string s);
  static Value array(std::vector<Value> items = {});
  static Value object();

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool isBool() const { return kind_ == Kind::Bool; }
  bool isNumber() const { return kind_ == Kind::Number; }
  bool isString() const { return kind_ == Kind::String; }
  bool isArray() const { return kind_ == Kind::Array; }
  bool isObject() const { return kind_ == Kind::Object; }
  // "null", "a boolean", "a number", ... for messages.
  static const char* describe(Kind k);
  const char* describe() const { return describe(kind_); }

  bool asBool() const { return bool_; }
  double asNumber() const { return number_; }
  const std::string& asString() const { return string_; }
  const std::vector<Value>& items() const { return items_; }
  std::vector<Value>& items() { return items_; }
  const std::vector<std::pair<std::string, Value>>& members() const { return members_; }
  std::vector<std::pair<std::string, Value>>& members() { return members_; }

  // Object member by key, nullptr when absent.
  const Value* find(const std::string& key) const;
  Value* find(const std::string& key);
  // Sets (or appends) an object member; returns it.
  Value& set(const std::string& key, Value v);
  void push(Value v) { items_.push_back(std::move(v)); }

  SourcePos pos;

  bool operator==(const Value& o) const;
  bool operator!=(const Value& o) const { return !(*this == o); }

 private:
  Kind kind_ = Kind::Null;
  bool bool_ = false;
  double number_ = 0;
  std::string string_;
  std::vector<Value> items_;
  std::vector<std::pair<std::string, Value>> members_;
};

}  // namespace cm
