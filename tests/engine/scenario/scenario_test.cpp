#include "engine/scenario/scenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/program/program.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace cm {
namespace {

namespace fs = std::filesystem;

// A scratch folder for scenario and scene files, removed at the end.
struct Scratch : test::TempDir {
  Scratch() : TempDir("carmech-scenario") {}
  // Writes `text` to the named file; returns its path.
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name)) << text;
    return file(name);
  }
};

int column(const ScenarioResult& r, const std::string& name) {
  for (size_t i = 0; i < r.header.size(); ++i)
    if (r.header[i] == name) return static_cast<int>(i);
  return -1;
}

// Counts the clicks its two operations get; telemetry reads the counts.
struct ClickCounter : Component {
  int hits = 0, misses = 0;
  void hit() { ++hits; }
  void miss() { ++misses; }
  static void describe(TypeBuilder<ClickCounter>& t) {
    t.field("hits", &ClickCounter::hits);
    t.field("misses", &ClickCounter::misses);
    t.op("hit", &ClickCounter::hit);
    t.op("miss", &ClickCounter::miss);
  }
};
CM_REGISTER_COMPONENT(ClickCounter)

// A control without a label is found by its object's name, and only when no
// control carries the name as its label.
TEST(Scenario, StepsFindAControlByItsObjectsNameWhenNoLabelMatches) {
  test::TempDir dir("carmech-scenario-names");
  std::ofstream(dir.file("scene.json")) << R"({"objects": [
    {"id": "t", "name": "target", "components": [{"type": "ClickCounter"}]},
    {"name": "Other", "components": [{"type": "Button", "label": "Other",
      "onClick": {"target": "#t", "component": "ClickCounter", "operation": "miss"}}]},
    {"name": "Go", "components": [{"type": "Button",
      "onClick": {"target": "#t", "component": "ClickCounter", "operation": "hit"}}]}]})";
  std::ofstream(dir.file("s.json")) << R"({"scene": "scene.json", "duration": 0.5,
    "steps": [{"at": 0.1, "click": "Go"}, {"at": 0.2, "click": "Go"}],
    "telemetry": {"every": 0.25, "columns": [
      {"name": "hits", "object": "target", "component": "ClickCounter", "field": "hits"},
      {"name": "misses", "object": "target", "component": "ClickCounter", "field": "misses"}]}})";
  Scenario s;
  std::string error;
  ASSERT_TRUE(readScenario(dir.file("s.json"), s, error)) << error;
  test::Headless h;
  ScenarioResult r = runScenario(h.engine, s);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_FALSE(r.rows.empty());
  EXPECT_EQ(r.rows.back()[column(r, "hits")], "2");
  EXPECT_EQ(r.rows.back()[column(r, "misses")], "0");
}

// Steps play in time order however the file lists them; a step at the very
// end of the drive plays, and the last row shows it; a row interval shorter
// than a frame takes a row after every frame.
TEST(Scenario, StepsOutOfOrderOneAtTheEndAndRowsFinerThanAFrame) {
  test::TempDir dir("carmech-scenario-edges");
  std::ofstream(dir.file("scene.json")) << R"({"objects": [
    {"id": "t", "name": "target", "components": [{"type": "ClickCounter"}]},
    {"name": "Go", "components": [{"type": "Button", "label": "Go",
      "onClick": {"target": "#t", "component": "ClickCounter", "operation": "hit"}}]}]})";
  std::ofstream(dir.file("s.json")) << R"({"scene": "scene.json", "duration": 0.5, "dt": 0.1,
    "steps": [{"at": 0.3, "click": "Go"}, {"at": 0.5, "click": "Go"}, {"at": 0.1, "click": "Go"}],
    "telemetry": {"every": 0.04, "columns": [
      {"name": "hits", "object": "target", "component": "ClickCounter", "field": "hits"}]}})";
  Scenario s;
  std::string error;
  ASSERT_TRUE(readScenario(dir.file("s.json"), s, error)) << error;
  test::Headless h;
  const ScenarioResult r = runScenario(h.engine, s);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.frames, 5);
  std::vector<std::string> frames, hits;
  for (const auto& row : r.rows) {
    frames.push_back(row[column(r, "frame")]);
    hits.push_back(row[column(r, "hits")]);
  }
  EXPECT_EQ(frames, (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(hits, (std::vector<std::string>{"0", "1", "1", "2", "2", "3"}));
}

// A text cell with a comma, a quote or a line break is quoted, its quotes doubled.
TEST(Scenario, TelemetryCellsThatNeedItAreQuoted) {
  EXPECT_EQ(csvLine({"0.5", "plain", "a,\"b\"", "two\nlines"}), "0.5,plain,\"a,\"\"b\"\"\",\"two\nlines\"\n");
}

TEST(Scenario, BadFilesAreRefusedWithTheirPlace) {
  Scratch scratch;
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"{\"steps\": []}", ":1:1: missing \"scene\""},
      {"{\"scene\": \"x.json\", \"steps\": [{\"at\": 1}]}", ":1:31: a step has exactly one of"},
      {"{\"scene\": \"x.json\",\n \"dt\": -1}", ":2:8: \"dt\" must be a number from 0.0001 to 1"},
      // Out of range numbers used to run no frame at all and report success.
      {"{\"scene\": \"x.json\", \"duration\": 1e39}", ":1:33: \"duration\" must be a number from 0 to 86400"},
      {"{\"scene\": \"x.json\", \"duration\": 3.4e38}", "\"duration\" must be a number from 0 to 86400"},
      {"{\"scene\": \"x.json\", \"dt\": 1e-39}", "\"dt\" must be a number from 0.0001 to 1"},
      {"{\"scene\": \"x.json\", \"settings\": {\"a\": 1e300}}", "setting 'a' must be an integer"},
      {"{\"scene\": \"x.json\", \"steps\": [{\"at\": 1e39, \"click\": \"Go\"}]}", "\"at\" must be a number"},
      {"{\"scene\": \"x.json\", \"steps\": [{\"slide\": \"S\", \"value\": -1e39}]}",
       "\"value\" must be a number within the float range"},
      {"{\"scene\": \"x.json\", \"telemetry\": {\"columns\": [{\"name\": \"a\", \"object\": \"b\", "
       "\"component\": "
       "\"Nope\", \"field\": \"f\"}]}}",
       "unknown component type 'Nope'"},
      {"{\"scene\": \"x.json\", \"speed\": 3}", ":1:30: unknown member 'speed'"},
      {"{\"scene\": \"x.json\", \"steps\": [{\"shove\": \"Go\"}]}",
       ":1:41: unknown member 'shove' (a step is one of press,"},
      {"{\"scene\": \"x.json\", \"steps\": [{\"click\": \"Go\", \"value\": 2}]}",
       ":1:56: a click step takes no value"},
      {"{\"scene\": \"x.json\", \"steps\": [{\"axis\": \"Vertical\"}]}", ":1:31: missing \"value\""},
      {"{\"scene\": \"x.json\", \"steps\": [", ":1:31: unexpected end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = scratch.write("s.json", c.text);
    Scenario s;
    std::string error;
    EXPECT_FALSE(readScenario(path, s, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

// Every step and column is checked against the started scene before the
// first timed frame, and every problem is named with its place in the file.
TEST(Scenario, EveryStepIsCheckedAgainstTheSceneBeforeTheDrive) {
  Scratch scratch;
  const std::string level = contentDirectory() + "/scenes/level.json";
  const std::string path = scratch.write("s.json", R"({"scene": ")" + level + R"(", "duration": 10, "steps": [
  {"at": 1, "click": "Gear sideways"},
  {"at": 1, "slide": "Accelerator", "value": 900},
  {"at": 1, "press": "Gear up"},
  {"at": 40, "click": "Gear up"},
  {"at": 1, "key": "q"},
  {"at": 1, "axis": "Sideways", "value": 0},
  {"at": 2, "click": "Gear up"}],
 "telemetry": {"columns": [
  {"name": "a", "object": "nobody", "read": "x"},
  {"name": "b", "object": "geardisp", "component": "Slider", "field": "value"}]}})");
  test::Headless h;
  ProgramOptions options;
  options.settingsPath = (scratch.path() / "settings.json").string();
  setUpEngine(h.engine, options);
  Scenario s;
  std::string error;
  ASSERT_TRUE(readScenario(path, s, error)) << error;
  ASSERT_TRUE(openScenarioScene(h.engine, s, error)) << error;
  const std::vector<std::string> problems = checkScenario(h.engine, s);
  const char* expected[] = {
      ":2:3: click step at 1.000 s: no active button labelled 'Gear sideways' in the scene",
      ":3:3: slide step at 1.000 s: value 900 is outside slider 'Accelerator' range 0 to 500",
      ":4:3: press step at 1.000 s: no active hold control labelled 'Gear up' in the scene",
      ":5:3: click step at 40.000 s: comes after the end of the drive (10 s)",
      ":6:3: key step at 1.000 s: no component of the scene reads key 'q'",
      ":7:3: axis step at 1.000 s: no axis 'Sideways' (Vertical, Horizontal)",
      ":10:3: column 'a': no object named 'nobody' in the scene",
      ":11:3: column 'b': 'geardisp' has no Slider",
  };
  ASSERT_EQ(problems.size(), std::size(expected)) << ::testing::PrintToString(problems);
  for (size_t i = 0; i < problems.size(); ++i) {
    EXPECT_EQ(problems[i].rfind(path, 0), 0u) << problems[i];
    EXPECT_NE(problems[i].find(expected[i]), std::string::npos) << problems[i];
  }
  EXPECT_EQ(h.engine.time().time, 0.0f) << "nothing of the drive has run";

  // A control whose binding leads nowhere is refused too, naming what is missing.
  const std::string scene =
      scratch.write("scene.json", R"({"objects": [{"id": "a", "name": "A", "components": [
    {"type": "Text"},
    {"type": "Button", "label": "Go", "onClick": {"target": "#a", "component": "Text", "operation": "nope"}}]}]})");
  ASSERT_TRUE(readScenario(scratch.write("s.json", R"({"scene": "scene.json", "duration": 1,
    "steps": [{"at": 0.5, "click": "Go"}]})"),
                           s, error))
      << error;
  test::Headless other;
  const ScenarioResult r = runScenario(other.engine, s);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(
      r.error.find(":2:15: click step at 0.500 s: button 'Go' cannot be used: Text has no operation 'nope'"),
      std::string::npos)
      << r.error;
  EXPECT_EQ(r.frames, 0);
}

// Rows are taken every k-th frame from frame 0, so an hour at 1/60 s with a
// row every 0.05 s gives 72,001 rows whatever the float game clock does.
TEST(Scenario, TelemetryRowsRunOnTheFrameScheduleWithTheFrameFirst) {
  Scratch scratch;
  scratch.write("scene.json", R"({"objects": [{"name": "A", "position": [1, 2, 3]}]})");
  Scenario s;
  std::string error;
  ASSERT_TRUE(readScenario(scratch.write("s.json", R"({"scene": "scene.json", "duration": 3600,
    "telemetry": {"every": 0.05, "columns": [{"name": "y_m", "object": "A", "read": "y"}]}})"),
                           s, error))
      << error;
  test::Headless h;
  long rows = 0;
  std::vector<std::string> first, last;
  ScenarioHooks hooks;
  hooks.onRow = [&](const std::vector<std::string>& row) {
    if (rows++ == 0) first = row;
    last = row;
  };
  const ScenarioResult r = runScenario(h.engine, s, hooks);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(rows, 72001);
  EXPECT_EQ(r.rowCount, 72001);
  EXPECT_TRUE(r.rows.empty()) << "rows handed to the hook are not kept";
  EXPECT_EQ(r.header, (std::vector<std::string>{"frame", "time_s", "y_m"}));
  EXPECT_EQ(first, (std::vector<std::string>{"0", "0", "2"}));
  EXPECT_EQ(last[0], "216000");
  // The float game clock itself drifts by seconds over the hour; the frame column does not.
  EXPECT_NEAR(std::stof(last[1]), 3600.0f, 5.0f);
}

}  // namespace
}  // namespace cm
