/*
 * Plays scenario files against a headless engine and checks the telemetry rows and error texts
 * that come back. Control takes the same path in both run tests: readScenario fills a Scenario
 * from JSON, runScenario drives the engine with it, and the result's header names the cells of its
 * rows. The shipped drives are judged by their speed, position and gear, while small scenes
 * written to temporary folders pin down how clicks find a control and how bad input is refused.
 */
#include "engine/scenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/program.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace cm {
namespace {

namespace fs = std::filesystem;

// The index found in the header is also the index into a row's cells. A name that is not there
// gives -1, which must not be used to index a row.
int column(const ScenarioResult& r, const std::string& name) {
  for (size_t i = 0; i < r.header.size(); ++i)
    if (r.header[i] == name) return static_cast<int>(i);
  return -1;
}

// The shipped drives start the car, pull away, shift up to third and brake to a stop.
TEST(Scenario, ShippedDrivesGoThroughTheGearsAndStop) {
  for (const char* name : {"drive_car1.json", "drive_car2.json"}) {
    SCOPED_TRACE(name);
    test::Headless h;
    ProgramOptions options;
    options.settingsPath = (fs::temp_directory_path() / "carmech-scenario-settings.json").string();
    setUpEngine(h.engine, options);
    Scenario s;
    std::string error;
    // An ASSERT leaves the whole test function, so a first drive that cannot be read also ends the
    // test for the second.
    ASSERT_TRUE(readScenario(contentDirectory() + "/scenarios/" + name, s, error)) << error;
    ScenarioResult r = runScenario(h.engine, s);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.errorsLogged, 0) << h.allLog();
    const int speed = column(r, "speed_mps"), z = column(r, "z"), gear = column(r, "gear");
    ASSERT_GE(speed, 0);
    // std::stof throws on an empty cell, hence the skip in the loop. Starting from 0 makes a run
    // whose speed cells are all empty fail the check against 8.
    float top = 0;
    // Cells stay empty until the level has spawned the car.
    for (const auto& row : r.rows)
      if (!row[speed].empty()) top = std::max(top, std::stof(row[speed]));
    EXPECT_GT(top, 8.0f) << "the car got going";
    // This is the final z itself, not the difference from the first row, so moving the car's start
    // along z shifts what the limit of 50 means.
    EXPECT_GT(std::stof(r.rows.back()[z]), 50.0f) << "and drove forwards";
    EXPECT_LT(std::stof(r.rows.back()[speed]), 0.1f) << "and stopped under the brake";
    EXPECT_NE(r.rows.back()[gear], "N");
    // The 15 characters are "time" and "speed_mps" with a comma after each (4 + 1 + 9 + 1). The
    // last comma shows that the second name ends there.
    EXPECT_EQ(telemetryCsv(r).substr(0, 15), "time,speed_mps,");
  }
}

// Counts the clicks its two operations get; telemetry reads the counts.
struct ClickCounter : Component {
  int hits = 0, misses = 0;
  void hit() { ++hits; }
  void miss() { ++misses; }
  // The strings given here are what the scene's "operation" and the telemetry's "field" refer to,
  // so renaming one means changing the JSON below as well.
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
  // No button here is labelled "Go": one is labelled "Other" and counts a miss, the other has only
  // its object's name and counts a hit. The temporary stream closes at the end of the statement,
  // so the text is on disk before it is read.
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
  // Both clicks, at 0.1 and 0.2 s, come before the drive ends at 0.5 s, so the last row holds the
  // final counts. Cells are text, hence "2" and not 2.
  EXPECT_EQ(r.rows.back()[column(r, "hits")], "2");
  EXPECT_EQ(r.rows.back()[column(r, "misses")], "0");
}

TEST(Scenario, BadFilesAndMissingControlsAreReportedWithTheirPlace) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("carmech-scenario-" + std::to_string(::getpid()));
  fs::create_directories(dir);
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
      {"{\"scene\": \"x.json\", \"steps\": [", ":1:31: unexpected end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = (dir / "s.json").string();
    std::ofstream(path) << c.text;
    Scenario s;
    std::string error;
    EXPECT_FALSE(readScenario(path, s, error));
    // Searching for a fragment leaves room for text before the place, such as a path that differs
    // from run to run.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }

  // A step naming a control the scene does not have fails the run with the step's time.
  std::ofstream(dir / "scene.json") << R"({"objects": [{"name": "A"}]})";
  // The file itself is well formed, so reading it must succeed; the missing button comes to light
  // only in runScenario, which has the scene to look in.
  std::ofstream(dir / "s.json")
      << R"({"scene": "scene.json", "duration": 1, "steps": [{"at": 0.5, "click": "Go"}]})";
  Scenario s;
  std::string error;
  ASSERT_TRUE(readScenario((dir / "s.json").string(), s, error)) << error;
  test::Headless h;
  ScenarioResult r = runScenario(h.engine, s);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("at 0.500 s: no active button labelled 'Go'"), std::string::npos) << r.error;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cm
