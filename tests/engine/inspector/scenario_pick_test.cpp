// Scripted drives tap parts and read the open card in their telemetry.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/program/program.h"
#include "engine/scenario/scenario.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace cm {
namespace {

TEST(ScenarioPick, TapsOpenAndCloseTheCardAndTelemetryReadsIt) {
  const test::TempDir temp("carmech-pick");
  const auto& dir = temp.path();
  // A camera 5 m behind a box part, looking at it along +z.
  std::ofstream(dir / "scene.json") << R"({"objects": [
    {"name": "Camera", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
    {"name": "Widget", "components": [{"type": "Shape", "size": [1, 1, 1]},
      {"type": "PartInfo", "title": "Widget", "explanation": "A test part.", "values": ["rpm", "engaged"]}]}]})";
  // Without a folder in its name, "scene.json" has to be found beside this scenario. The first
  // pick, at the middle of a 1280x720 screen, looks straight along the camera's axis into the box;
  // the second, near the corner, misses it and closes the card.
  std::ofstream(dir / "s.json") << R"({"scene": "scene.json", "duration": 1, "dt": 0.1,
    "steps": [{"at": 0.2, "pick": [640, 360]}, {"at": 0.6, "pick": [5, 5]}],
    "telemetry": {"every": 0.2, "columns": [{"name": "part", "card": "title"}, {"name": "rpm", "card": "rpm"},
      {"name": "engaged", "card": "engaged"}]}})";
  Scenario s;
  std::string error;
  ASSERT_TRUE(readScenario((dir / "s.json").string(), s, error)) << error;
  test::Headless h;
  setUpEngine(h.engine, ProgramOptions{});
  const ScenarioResult r = runScenario(h.engine, s);
  ASSERT_TRUE(r.ok) << r.error;
  // Sampling every 0.2 s over 1 s, both ends included, gives rows at 0, 0.2, 0.4, 0.6, 0.8 and 1.
  // Asserting the count first keeps the indexing below in range.
  ASSERT_EQ(r.rows.size(), 6u);  // frame, time_s, then the columns
  // Each pick already shows in the row of its own time: the title appears at 0.2, row 1, and is
  // gone at 0.6, row 3.
  const std::vector<std::string> titles{"", "Widget", "Widget", "", "", ""};
  for (size_t i = 0; i < r.rows.size(); ++i) EXPECT_EQ(r.rows[i][2], titles[i]) << "row " << i;
  EXPECT_EQ(r.rows[1][3], "0");
  EXPECT_EQ(r.rows[1][4], "false") << "outside a car nothing is engaged";
}

TEST(ScenarioPick, BadPicksAndCardFieldsAreRefusedWithTheirPlace) {
  const test::TempDir temp("carmech-pick");
  const auto& dir = temp.path();
  struct Case {
    const char* text;
    const char* expected;
  };
  // The place is line:column, counted from 1 and pointing at the bad value: column 49 is the
  // bracket opening [1], column 69 the quote opening "voltage". No x.json is written, so the
  // refusal has to come from the scenario's own text.
  const Case cases[] = {
      {R"({"scene": "x.json", "steps": [{"at": 1, "pick": [1]}]})", ":1:49: \"pick\" is a screen point"},
      {R"({"scene": "x.json", "steps": [{"pick": [1, 2], "click": "Go"}]})", "exactly one of"},
      {R"({"scene": "x.json", "telemetry": {"columns": [{"name": "a", "card": "voltage"}]}})",
       ":1:69: \"card\" is one of title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The unnamed stream closes at the end of this statement, so the text is on disk before it is
    // read.
    std::ofstream(dir / "bad.json") << c.text;
    Scenario s;
    std::string error;
    EXPECT_FALSE(readScenario((dir / "bad.json").string(), s, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace cm
