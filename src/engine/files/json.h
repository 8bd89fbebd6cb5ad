// JSON reading with a line and column on every value, and stable writing.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/value.h"

namespace cm {

class JsonError : public std::runtime_error {
 public:
  JsonError(const std::string& msg, SourcePos p) : std::runtime_error(msg), pos(p) {}
  SourcePos pos;
};

// Parses a whole document; throws JsonError at the first fault (truncation included).
Value parseJson(const std::string& text);
// Pretty-printed with two-space indents; members keep their order.
std::string writeJson(const Value& v);

}  // namespace cm
