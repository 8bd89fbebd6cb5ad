#include "engine/files/json.h"

#include <gtest/gtest.h>

namespace cm {
namespace {

TEST(Json, FaultsAreReportedAtTheirLineAndColumn) {
  struct Case {
    const char* text;
    int line, column;
    const char* message;
  };
  const Case cases[] = {
      {"", 1, 1, "unexpected end of file, expected a value"},
      {"{\"a\": [1, 2", 1, 12, "unexpected end of file inside an array"},
      {"{\"a\": \"open", 1, 12, "unexpected end of file inside a string"},
      {"{\n  \"a\": 1,\n  \"a\": 2}", 3, 3, "member 'a' appears twice"},
      {"[1,\n 2 3]", 2, 4, "expected ',' or ']'"},
      {"{\"a\": tru}", 1, 7, "unexpected character 't'"},
      {"[1] x", 1, 5, "unexpected text after the end of the document"},
      {"[\"\\q\"]", 1, 5, "unknown escape"},
      {"[\"\\ud83d x\"]", 1, 5, "a high surrogate without its low half"},
      {"[1e999]", 1, 7, "number out of range"},
      {"[-]", 1, 3, "expected a digit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parseJson(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const JsonError& e) {
      EXPECT_EQ(e.pos.line, c.line);
      EXPECT_EQ(e.pos.column, c.column);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(Json, DeepNestingIsRefusedInsteadOfExhaustingTheStack) {
  EXPECT_THROW(parseJson(std::string(100000, '[')), JsonError);
}

TEST(Json, ValuesCarryPositionsAndWrittenTextReadsBackTheSame) {
  const std::string text =
      "{\"name\": \"car \\\"one\\\"\\n\\u00e9\\ud83d\\ude97\",\n"
      " \"mass\": 0.1, \"big\": 2147483647, \"list\": [true, false, null, -2.5e-3], \"empty\": {}}";
  Value v = parseJson(text);
  EXPECT_EQ(v.find("name")->asString(), "car \"one\"\n\xc3\xa9\xf0\x9f\x9a\x97");
  EXPECT_EQ(v.find("name")->pos.line, 1);
  EXPECT_EQ(v.find("name")->pos.column, 10);
  EXPECT_EQ(v.find("list")->items()[3].pos.line, 2);
  EXPECT_EQ(v.find("list")->items()[3].pos.column, 62);
  const std::string written = writeJson(v);
  EXPECT_EQ(parseJson(written), v);
  EXPECT_EQ(writeJson(parseJson(written)), written);
  // A 32-bit float is written in its shortest form that reads back as the same float.
  EXPECT_NE(writeJson(Value::number(static_cast<double>(0.1f))).find("0.1\n"), std::string::npos);
  // Whole numbers that are floats too keep their exact value (found by the JSON fuzz target):
  // the shortest float text of 2^31 is "2.147484e+09", which an integer field reads as 2147484000.
  for (double whole : {2147483648.0, 123456792.0, -16777216.0, 1e6}) {
    SCOPED_TRACE(whole);
    EXPECT_EQ(parseJson(writeJson(Value::number(whole))).asNumber(), whole);
  }
}

}  // namespace
}  // namespace cm
