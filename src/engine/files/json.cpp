/*
 * Turns JSON text into a tree of Value by recursive descent, and such a tree back into text. While
 * reading, one cursor moves forward through the text; value() picks a branch by the first
 * character, and object() and array() call it again one level deeper. The first fault throws a
 * JsonError with its position, so no partial tree is returned. Writing appends to a single string,
 * with each recursive call handed the indent of its own level.
 */
#include "engine/files/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_set>

namespace cm {
namespace {

// Keeps a reference to the text, which must outlive the parser, and never rewinds its cursor, so
// one parser reads one document.
class Parser {
 public:
  explicit Parser(const std::string& t) : text_(t) {}

  Value document() {
    skipSpace();
    Value v = value(0);
    // Only white space may follow the top value: "1 2" is refused at column 3.
    skipSpace();
    if (i_ < text_.size()) fail("unexpected text after the end of the document");
    return v;
  }

 private:
  // Bounds the recursion, so deeply nested input ends in a JsonError instead of exhausting the
  // stack. The top value has depth 0 and depth 200 still passes, which allows 201 levels.
  static constexpr int kMaxDepth = 200;

  [[noreturn]] void fail(const std::string& msg) { throw JsonError(msg, pos()); }
  SourcePos pos() const { return {line_, col_}; }
  bool atEnd() const { return i_ >= text_.size(); }
  // The zero byte at the end lets callers compare without a bounds check. A zero byte in the text
  // looks the same, so atEnd() has to be asked where the two must be told apart.
  char peek() const { return atEnd() ? '\0' : text_[i_]; }
  // The only place that moves the cursor, which keeps line and column in step with it. Callers
  // make sure there is a character left. Columns count bytes, so a two-byte UTF-8 character
  // advances the column by two.
  char next() {
    char c = text_[i_++];
    if (c == '\n') {
      ++line_;
      col_ = 1;
    } else {
      ++col_;
    }
    return c;
  }
  void skipSpace() {
    while (!atEnd()) {
      char c = peek();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        next();
      else
        break;
    }
  }
  // A character for a message: printable ASCII as itself, anything else
  // (a stray byte-order mark, binary data) by its value.
  static std::string shown(char c) {
    // Without the cast, a byte such as 0xEF could be negative as a char and print with extra
    // leading digits.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) return std::string("character '") + c + "'";
    char buf[16];
    std::snprintf(buf, sizeof buf, "byte 0x%02X", u);
    return buf;
  }
  void expect(char c, const char* what) {
    if (atEnd()) fail(std::string("unexpected end of file, expected ") + what);
    if (peek() != c) fail(std::string("expected ") + what + ", found " + shown(peek()));
    next();
  }

  Value value(int depth) {
    if (depth > kMaxDepth) fail("values nested too deeply");
    if (atEnd()) fail("unexpected end of file, expected a value");
    // Taken before the branches move the cursor, so a value's position is its first character, not
    // its end.
    SourcePos p = pos();
    Value v;
    char c = peek();
    if (c == '{')
      v = object(depth);
    else if (c == '[')
      v = array(depth);
    else if (c == '"')
      v = Value::string(string());
    else if (c == '-' || (c >= '0' && c <= '9'))
      v = number();
    else if (word("true"))
      v = Value::boolean(true);
    else if (word("false"))
      v = Value::boolean(false);
    else if (word("null"))
      v = Value();
    else
      fail("unexpected " + shown(c));
    v.pos = p;
    return v;
  }

  // Consumes the word only on a full match, which lets value() try one after another. It does not
  // look at what follows: "trueish" yields true, and the caller then refuses "ish".
  bool word(const char* w) {
    size_t n = std::char_traits<char>::length(w);
    if (text_.compare(i_, n, w) != 0) return false;
    for (size_t k = 0; k < n; ++k) next();
    return true;
  }

  Value object(int depth) {
    next();  // {
    Value o = Value::object();
    // Looking each new name up among all the members read so far would be
    // quadratic: past a handful of members the names go in a hash set.
    std::unordered_set<std::string> names;
    skipSpace();
    if (peek() == '}') {
      next();
      return o;
    }
    for (;;) {
      skipSpace();
      if (atEnd()) fail("unexpected end of file inside an object");
      if (peek() != '"') fail("expected a member name in double quotes");
      // Remembered so that a repeated name is reported at its opening quote rather than after it.
      SourcePos keyPos = pos();
      std::string key = string();
      if (isDuplicate(o, names, key)) throw JsonError("member '" + key + "' appears twice", keyPos);
      skipSpace();
      expect(':', "':' after a member name");
      skipSpace();
      o.members().emplace_back(key, value(depth + 1));
      skipSpace();
      if (atEnd()) fail("unexpected end of file inside an object");
      // After a comma the loop demands another name, so a trailing comma as in {"a":1,} is
      // refused.
      if (peek() == ',') {
        next();
        continue;
      }
      expect('}', "',' or '}'");
      return o;
    }
  }

  // Tests a name and, from the 17th on, records it as well, so the caller must add each accepted
  // member to `o`. With fewer than 16 members it scans them. The first call that finds 16 copies
  // their names into the set; later calls rely on the set alone.
  static bool isDuplicate(const Value& o, std::unordered_set<std::string>& names, const std::string& key) {
    constexpr size_t kScanned = 16;
    const auto& members = o.members();
    if (members.size() < kScanned) return o.find(key) != nullptr;
    if (names.empty())
      for (const auto& m : members) names.insert(m.first);
    return !names.insert(key).second;
  }

  Value array(int depth) {
    next();  // [
    Value a = Value::array();
    skipSpace();
    if (peek() == ']') {
      next();
      return a;
    }
    for (;;) {
      skipSpace();
      a.push(value(depth + 1));
      skipSpace();
      if (atEnd()) fail("unexpected end of file inside an array");
      // A comma has to be followed by a value: in [1,] the next round meets the bracket and
      // value() refuses it.
      if (peek() == ',') {
        next();
        continue;
      }
      expect(']', "',' or ']'");
      return a;
    }
  }

  std::string string() {
    next();  // opening quote
    std::string out;
    for (;;) {
      if (atEnd()) fail("unexpected end of file inside a string");
      char c = next();
      if (c == '"') return out;
      // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from being taken
      // for control characters; they are copied unchanged. A raw line break inside a string is
      // refused here.
      if (static_cast<unsigned char>(c) < 0x20) fail("control character inside a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (atEnd()) fail("unexpected end of file inside a string");
      char e = next();
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': appendUtf8(out, codePoint()); break;
        default: fail(std::string("unknown escape '\\") + e + "'");
      }
    }
  }

  unsigned hex4() {
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      if (atEnd()) fail("unexpected end of file inside a \\u escape");
      char c = next();
      // Each digit moves the earlier ones up four bits: "00e9" goes through 0, 0 and 0xE to 0xE9.
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= static_cast<unsigned>(c - 'A' + 10);
      else
        fail("bad hex digit in a \\u escape");
    }
    return v;
  }

  // After "\u": one code point, joining a UTF-16 surrogate pair ("\ud83d\ude97").
  unsigned codePoint() {
    SourcePos at = pos();
    unsigned cp = hex4();
    if (cp >= 0xDC00 && cp <= 0xDFFF) throw JsonError("a \\u escape starts with a low surrogate", at);
    if (cp < 0xD800 || cp > 0xDBFF) return cp;
    if (text_.compare(i_, 2, "\\u") != 0) throw JsonError("a high surrogate without its low half", at);
    next();
    next();
    unsigned low = hex4();
    if (low < 0xDC00 || low > 0xDFFF) throw JsonError("a high surrogate without its low half", at);
    return 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }

  // The first byte tells the length and each further byte carries six bits. 0xE9 becomes C3 A9,
  // and 0x1F697 becomes F0 9F 9A 97.
  static void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Walks the grammar before converting, because strtod by itself would also take forms such as
  // "inf" or hexadecimal.
  Value number() {
    size_t start = i_;
    if (peek() == '-') next();
    if (!(peek() >= '0' && peek() <= '9')) fail("expected a digit");
    auto digits = [&] {
      while (peek() >= '0' && peek() <= '9') next();
    };
    digits();
    if (peek() == '.') {
      next();
      if (!(peek() >= '0' && peek() <= '9')) fail("expected a digit after '.'");
      digits();
    }
    if (peek() == 'e' || peek() == 'E') {
      next();
      if (peek() == '+' || peek() == '-') next();
      if (!(peek() >= '0' && peek() <= '9')) fail("expected a digit in the exponent");
      digits();
    }
    double d = std::strtod(text_.substr(start, i_ - start).c_str(), nullptr);
    // A number like 1e999 converts to infinity, which JSON has no way to write back.
    if (!std::isfinite(d)) fail("number out of range");
    return Value::number(d);
  }

  const std::string& text_;
  size_t i_ = 0;
  int line_ = 1, col_ = 1;
};

void writeString(std::string& out, const std::string& s) {
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void writeNumber(std::string& out, double d) {
  char buf[32];
  // Shortest text that reads back as the same 32-bit float when the value is one.
  // A whole number keeps its exact value, though: integer fields read it as
  // a double (2147483648 is a float, and "2.147484e+09" is its shortest float text).
  const bool fitsFloat = std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
  // The range is tested first because converting a double outside the range of float is undefined.
  // A value that is not exactly a float gets 17 digits: the double 0.1 is written as
  // 0.10000000000000001, while the float nearest to 0.1 is written as 0.1.
  const float f = fitsFloat ? static_cast<float>(d) : 0.0f;
  bool exact = !fitsFloat || static_cast<double>(f) != d;
  if (!exact) {
    // Nine significant digits are enough to tell any two floats apart, so the loop ends with a
    // match at the latest there.
    for (int prec = 6; prec <= 9; ++prec) {
      std::snprintf(buf, sizeof buf, "%.*g", prec, d);
      if (std::strtof(buf, nullptr) == f) break;
    }
    // 123456792 stops at "1.2345679e+08", which is 123456790 when read as a double, so it is
    // printed in full instead. Fractions are exempt, or the short form of 0.1f would be lost.
    exact = d == std::floor(d) && std::strtod(buf, nullptr) != d;
  }
  if (exact) std::snprintf(buf, sizeof buf, "%.17g", d);
  out += buf;
}

// Decides the layout of an array: [1, 2, 3] stays on one line, while nine numbers, or a single
// nested array, get a line per item.
bool isFlat(const Value& v) {
  for (const auto& e : v.items())
    if (e.isArray() || e.isObject()) return false;
  return v.items().size() <= 8;
}

// Starts writing at the current end of the line: the caller has already placed the indent, and
// `indent` is the level to which a closing bracket returns.
void write(std::string& out, const Value& v, int indent) {
  auto newline = [&](int n) {
    out += '\n';
    out.append(static_cast<size_t>(n) * 2, ' ');
  };
  switch (v.kind()) {
    case Value::Kind::Null: out += "null"; break;
    case Value::Kind::Bool: out += v.asBool() ? "true" : "false"; break;
    case Value::Kind::Number: writeNumber(out, v.asNumber()); break;
    case Value::Kind::String: writeString(out, v.asString()); break;
    case Value::Kind::Array:
      if (v.items().empty()) {
        out += "[]";
      } else if (isFlat(v)) {
        out += '[';
        for (size_t i = 0; i < v.items().size(); ++i) {
          if (i) out += ", ";
          write(out, v.items()[i], indent);
        }
        out += ']';
      } else {
        out += '[';
        for (size_t i = 0; i < v.items().size(); ++i) {
          newline(indent + 1);
          write(out, v.items()[i], indent + 1);
          // No comma after the last item, since the parser would refuse it.
          if (i + 1 < v.items().size()) out += ',';
        }
        newline(indent);
        out += ']';
      }
      break;
    case Value::Kind::Object:
      if (v.members().empty()) {
        out += "{}";
        break;
      }
      out += '{';
      for (size_t i = 0; i < v.members().size(); ++i) {
        newline(indent + 1);
        writeString(out, v.members()[i].first);
        out += ": ";
        write(out, v.members()[i].second, indent + 1);
        if (i + 1 < v.members().size()) out += ',';
      }
      newline(indent);
      out += '}';
      break;
  }
}

}  // namespace

Value parseJson(const std::string& text) {
  return Parser(text).document();
}

std::string writeJson(const Value& v) {
  std::string out;
  write(out, v, 0);
  // Ends the file with a line break, which the parser skips as trailing white space.
  out += '\n';
  return out;
}

}  // namespace cm
