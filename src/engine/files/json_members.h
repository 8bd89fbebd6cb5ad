// Checks on the members of a parsed JSON object that the scenario and tour
// readers share. Each throws the caller's own error type, an aggregate of a
// message and the offending value's place, so every reader keeps its catch.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/value.h"

namespace cm {

// The member `key` of `obj`, which must be there and of `kind`.
template <class Error>
const Value& requireMember(const Value& obj, const char* key, Value::Kind kind) {
  const Value* v = obj.find(key);
  if (!v) throw Error{std::string("missing \"") + key + "\"", obj.pos};
  if (v->kind() != kind)
    throw Error{std::string("\"") + key + "\" must be " + Value::describe(kind) + ", found " + v->describe(),
                v->pos};
  return *v;
}

// A "settings" member: an object whose values are whole numbers within int,
// appended to `out` in file order.
template <class Error>
void readIntegerSettings(const Value& settings, std::vector<std::pair<std::string, int>>& out) {
  if (!settings.isObject()) throw Error{"\"settings\" must be an object of integers", settings.pos};
  for (const auto& [k, v] : settings.members()) {
    if (!v.isNumber() || v.asNumber() != std::floor(v.asNumber()) ||
        !(std::fabs(v.asNumber()) <= std::numeric_limits<int>::max()))
      throw Error{"setting '" + k + "' must be an integer", v.pos};
    out.emplace_back(k, static_cast<int>(v.asNumber()));
  }
}

}  // namespace cm
