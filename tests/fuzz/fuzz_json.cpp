// The JSON reader: any bytes either parse or throw JsonError, and what
// parses is written as text that reads back to the same document. Numbers
// are written as the shortest text of the same 32-bit float where they are
// one (what float fields read), whole numbers exactly (what integer fields read).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/files/json.h"
#include "fuzz/fuzz_input.h"

namespace {

bool sameNumber(double a, double b) {
  if (a == b) return true;
  const double floatMax = std::numeric_limits<float>::max();
  return a != std::floor(a) && std::fabs(a) <= floatMax && std::fabs(b) <= floatMax &&
         static_cast<float>(a) == static_cast<float>(b);
}

bool same(const cm::Value& a, const cm::Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case cm::Value::Kind::Null: return true;
    case cm::Value::Kind::Bool: return a.asBool() == b.asBool();
    case cm::Value::Kind::Number: return sameNumber(a.asNumber(), b.asNumber());
    case cm::Value::Kind::String: return a.asString() == b.asString();
    case cm::Value::Kind::Array:
      if (a.items().size() != b.items().size()) return false;
      for (size_t i = 0; i < a.items().size(); ++i)
        if (!same(a.items()[i], b.items()[i])) return false;
      return true;
    case cm::Value::Kind::Object:
      if (a.members().size() != b.members().size()) return false;
      for (size_t i = 0; i < a.members().size(); ++i)
        if (a.members()[i].first != b.members()[i].first ||
            !same(a.members()[i].second, b.members()[i].second))
          return false;
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  cm::Value doc;
  try {
    doc = cm::parseJson(text);
  } catch (const cm::JsonError&) {
    return 0;
  }
  cm::fuzz::check(same(doc, cm::parseJson(cm::writeJson(doc))));
  return 0;
}
