// Guided tours: refused with their place when broken, played headless with
// each step's condition checked, and every shipped tour played whole.
#include "engine/tour/tour.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/inspector/inspector.h"
#include "engine/inspector/picking.h"
#include "engine/program/program.h"
#include "engine/tour/tour_player.h"
#include "engine/tour/tour_session.h"
#include "platform/ui.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace cm {
namespace {

using test::TempDir;

// The stream is a temporary, flushed and closed at the end of its statement, so the file is
// complete before its path is returned. An existing file of that name is overwritten, which lets a
// loop use one name again and again.
std::string writeFile(const TempDir& dir, const std::string& name, const std::string& text) {
  std::ofstream(dir.file(name)) << text;
  return dir.file(name);
}

// A tour on the driving level with car 1, its steps given.
std::string levelTour(const std::string& steps) {
  return "{\"title\": \"T\", \"scene\": \"" + contentDirectory() +
         "/scenes/level.json\",\n"
         " \"settings\": {\"selectedcar\": 0},\n \"steps\": [" +
         steps + "]}";
}

// A headless engine set up as the program sets one up, with settings and
// tour files in a folder of the test's own.
struct LevelEngine {
  // Members are built in this order before the constructor's body runs, so both the engine and the
  // folder exist when setUpEngine needs them.
  test::Headless h;
  TempDir dir{"carmech-tour"};
  LevelEngine() {
    ProgramOptions o;
    o.settingsPath = dir.file("settings.json");
    setUpEngine(h.engine, o);
  }
};

TEST(TourFile, ABrokenTourIsRefusedWithItsPlace) {
  TempDir dir("carmech-tour");
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"{\"scene\": \"x.json\", \"steps\": []}", ":1:1: missing \"title\""},
      {"{\"title\": \"T\", \"scene\": \"x.json\", \"steps\": []}", ":1:44: a tour needs at least one step"},
      {"{\"title\": \"T\", \"scene\": \"x.json\", \"stops\": []}", ":1:44: unknown member 'stops' in a tour"},
      {"{\"title\": \"T\", \"scene\": \"x.json\", \"steps\": [\n {\"caption\": \"No stop\"}]}",
       ":2:14: a caption is one to three sentences, found 0"},
      {"{\"title\": \"T\", \"scene\": \"x.json\", \"steps\": [\n {\"caption\": \"A. B. C. D.\"}]}",
       ":2:14: a caption is one to three sentences, found 4"},
      {"{\"title\": \"T\", \"scene\": \"x.json\", \"steps\": [\n {\"caption\": \"A.\", \"until\": "
       "{\"gears\": 2}}]}",
       ":2:39: unknown condition 'gears'"},
      {"{\"title\": \"T\", \"scene\": \"x.json\", \"steps\": [\n {\"caption\": \"A.\", \"until\": {\"gear\": "
       "true}}]}",
       ":2:38: \"gear\" must be a number from -100000 to 100000"},
      {"{\"title\": \"T\", \"scene\": \"x.json\", \"steps\": [\n {\"caption\": \"A.\", \"until\": "
       "{\"engineRunning\": 1}}]}",
       ":2:47: \"engineRunning\" takes true or false"},
      {"{\"title\": \"T\", \"scene\": \"x.json\", \"steps\": [\n {\"caption\": \"A.\", \"do\": {\"press\": "
       "\"S\"}, "
       "\"ask\": {\"press\": \"S\"}}]}",
       ":2:49: a step either does an action or asks for one, not both"},
      {"{\"title\": \"T\", \"scene\": \"x.json\", \"steps\": [\n {\"caption\": \"A.\", \"ask\": {\"press\": "
       "\"S\"}}]}",
       ":2:2: missing \"prompt\""},
      {"{\"title\": \"T\", \"scene\": \"x.json\", \"steps\": [\n {\"caption\": \"A.\", \"within\": 3}]}",
       ":2:30: \"within\" bounds the wait of an \"until\""},
      {"{\"title\": \"T\", \"scene\": \"x.json\", \"steps\": [\n {\"caption\": \"A.\", \"do\": {\"shove\": "
       "\"S\"}}]}",
       ":2:36: unknown member 'shove'"},
      {"{\"title\": \"T\", \"scene\": \"x.json\", \"steps\": [\n {\"caption\": \"A.\", \"do\": {\"axis\": "
       "\"H\"}}]}",
       ":2:26: missing \"value\""},
      {"{\"title\": \"T\", \"scene\": \"x.json\", \"steps\": [\n {\"caption\": \"A.\", \"timeScale\": 2}]}",
       ":2:33: \"timeScale\" must be a number from 0.01 to 1"},
      {"{\"title\": \"T\", \"scene\": \"x.json\", \"steps\": [\n {\"caption\": \"A.\", \"frame\": "
       "\"crank\"}]}",
       ":2:29: \"frame\" is a list of part names"},
  };
  // Every case rewrites the same t.json and starts with a fresh Tour and error, so nothing carries
  // over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = writeFile(dir, "t.json", c.text);
    Tour tour;
    std::string error;
    EXPECT_FALSE(readTour(path, tour, error));
    // Searching backwards from position 0 can match only at the very start, so 0 means that the
    // message begins with the file's path.
    EXPECT_EQ(error.rfind(path, 0), 0u) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// Runs carmech --headless --tour on `path` with settings of its own; the exit code.
int playHeadless(const TempDir& dir, const std::string& path, std::string& out, std::string& err) {
  // Calls given the same `dir` share one settings.json. `out` and `err` are replaced, not appended
  // to, so after a call they hold that run's text alone.
  ProgramOptions o;
  o.headless = true;
  o.tour = path;
  o.settingsPath = dir.file("settings.json");
  std::ostringstream outStream, errStream;
  const int code = runHeadless(o, outStream, errStream);
  out = outStream.str();
  err = errStream.str();
  return code;
}

// The first step can be met and the second cannot, so one run shows both the report of a step
// reached and the failure of one that timed out.
TEST(TourRun, AStepWhoseConditionIsNotReachedInTimeFailsNamingIt) {
  TempDir dir("carmech-tour");
  // Neutral is never left without a shift, so "gear 1" cannot be reached.
  const std::string path =
      writeFile(dir, "t.json",
                levelTour("{\"caption\": \"Start it.\", \"do\": {\"press\": \"Start\"}, \"until\": "
                          "{\"engineRunning\": true}, \"within\": 4},\n"
                          "{\"caption\": \"Wait for first.\", \"until\": {\"gear\": 1}, \"within\": 1.5}"));
  std::string out, err;
  EXPECT_EQ(playHeadless(dir, path, out, err), 1) << out << err;
  EXPECT_NE(out.find("step 1 of 2 (Start it): the engine running after"), std::string::npos) << out;
  EXPECT_NE(err.find(path + ":4:50: step 2 of 2 (Wait for first): gear 1 not reached within 1.50 s"),
            std::string::npos)
      << err;
}

// The step has two faults, an unknown part and an unknown control. Both must be reported by the
// one run, so the check may not stop at the first.
TEST(TourRun, AStepThatDoesNotFitItsSceneIsRefusedBeforeAnyFrame) {
  TempDir dir("carmech-tour");
  const std::string path = writeFile(dir, "t.json",
                                     levelTour("{\"caption\": \"Look.\", \"frame\": [\"crank\", "
                                               "\"carburettor\"], \"do\": {\"press\": \"Ignite\"}}"));
  std::string out, err;
  EXPECT_EQ(playHeadless(dir, path, out, err), 1);
  EXPECT_NE(err.find("step 1 of 1 (Look): no part named 'carburettor'"), std::string::npos) << err;
  EXPECT_NE(err.find("press: no active hold control labelled 'Ignite'"), std::string::npos) << err;
  EXPECT_EQ(out.find("tour:"), std::string::npos) << "nothing was played: " << out;
}

// The player applies a step's slow motion and power path, keeps a player's
// action for the player, does not play a step's actions again on the way
// back, and gives back what it found when it leaves.
TEST(TourPlayer, StepsSetTheTimeScaleAndPowerPathAndLeavingRestoresThem) {
  LevelEngine level;
  test::Headless& h = level.h;
  const std::string path = writeFile(level.dir, "t.json",
                                     levelTour("{\"caption\": \"Slow.\", \"timeScale\": 0.25, \"powerPath\": "
                                               "true, \"frame\": [\"flywheel\", \"crank\"],\n"
                                               " \"do\": {\"click\": \"Gear up\"}},\n"
                                               "{\"caption\": \"Yours.\", \"ask\": {\"click\": \"Gear up\"}, "
                                               "\"prompt\": \"Shift\", \"until\": {\"gear\": 2}}"));
  Tour tour;
  std::string error;
  ASSERT_TRUE(readTour(path, tour, error)) << error;
  // The scene has to be open before checkTour, which looks for the steps' parts and controls in
  // the engine's scene.
  ASSERT_TRUE(openScenarioScene(h.engine, tourScene(tour), error)) << error;
  ASSERT_EQ(checkTour(h.engine, tour), std::vector<std::string>{});
  // This differs from both the step's 0.25 and normal speed, so giving back the value found can be
  // told from keeping the step's or resetting to 1.
  h.engine.time().timeScale = 0.5f;
  Inspector inspector(h.engine);
  TourPlayer player(h.engine, inspector, tour, /*actForPlayer=*/false);
  // Looks the display up anew at each call, so it reads the gear as shown at that moment.
  auto gear = [&] { return h.engine.find("geardisp")->getComponent<Text>()->text; };

  player.begin();
  EXPECT_EQ(h.engine.time().timeScale, 0.25f);
  EXPECT_TRUE(inspector.showPowerPath);
  const Camera* drawn = activeCamera(h.engine.scene());
  // Without an active camera the focus stays null, and the assertion below ends the test before it
  // is used.
  const PartFocus* focus = drawn ? drawn->object().findComponent<PartFocus>() : nullptr;
  ASSERT_NE(focus, nullptr) << "the step's parts are shown through the mechanic's camera";
  EXPECT_EQ(focus->focused().tryGet(), h.engine.find("flywheel").tryGet()) << "framing the step's first part";
  // The player does not see frames pass by itself: afterFrame must be called once the engine has
  // run them, and only then is reached() up to date.
  h.frames(2);
  player.afterFrame();
  EXPECT_TRUE(player.reached()) << "a step without a condition is reached at once";
  EXPECT_EQ(gear(), "D1");

  ASSERT_TRUE(player.next());
  EXPECT_EQ(h.engine.time().timeScale, 0.5f) << "a step without a time scale runs at the one found";
  // Thirty frames leave ample time for a shift if the player object wrongly made one. Nobody
  // presses Gear up here, so the gear stays in first and the condition, gear 2, stays unmet.
  h.frames(30);
  player.afterFrame();
  EXPECT_FALSE(player.reached()) << "the player's shift is the player's to do";
  EXPECT_EQ(gear(), "D1");

  // Step 1 has a "do" that clicks Gear up; playing it again would take the display past D1.
  ASSERT_TRUE(player.back());
  h.frames(2);
  player.afterFrame();
  EXPECT_EQ(gear(), "D1") << "going back does not shift again";

  // The tour is left from step 1, which sets 0.25 and shows the power path, so 0.5 and a hidden
  // path can only come from restoring.
  player.leave();
  EXPECT_TRUE(player.over());
  EXPECT_EQ(h.engine.time().timeScale, 0.5f);
  EXPECT_FALSE(inspector.showPowerPath);
}

// The window's tour: Next waits for the step's condition, a step the player
// was asked for moves on by itself a second after it is done, and the level
// offers the tours of the car it shows.
TEST(TourSession, NextWaitsForTheConditionAndAnAskedStepMovesOnOnceDone) {
  LevelEngine level;
  test::Headless& h = level.h;
  const std::string path = writeFile(level.dir, "t.json",
                                     levelTour("{\"caption\": \"Shift.\", \"ask\": {\"click\": \"Gear up\"}, "
                                               "\"prompt\": \"Shift\", \"until\": {\"gear\": 1}},\n"
                                               "{\"caption\": \"Done.\"}"));
  Inspector inspector(h.engine);
  TourSession session(h.engine, inspector);
  std::string error;
  ASSERT_TRUE(session.start(path, error)) << error;
  ASSERT_EQ(h.engine.scene().name(), "level");
  // Runs one engine frame but tells the session that `real` seconds have passed, so the test can
  // cross the one-second wait in two calls.
  auto frame = [&](float real) {
    h.frames(1);
    session.afterFrame(real);
  };
  frame(0.5f);
  session.next();
  EXPECT_EQ(session.player()->index(), 0u) << "Next waits for the shift";

  // Presses the scene's own button rather than going through the session, as the shift is the
  // player's to make.
  for (const auto& obj : h.engine.scene().objects())
    if (auto* b = obj->findComponent<Button>(); b && b->label == "Gear up") b->press();  // the player's tap
  frame(0.5f);
  ASSERT_TRUE(session.player()->reached());
  EXPECT_EQ(session.player()->index(), 0u) << "the player first sees the shift done";
  // The 0.5 s of the frame that saw the shift and this 0.6 s make 1.1 s, just past the wait; 0.6 s
  // alone would fall short.
  frame(0.6f);
  ASSERT_NE(session.player(), nullptr);
  EXPECT_EQ(session.player()->index(), 1u);

  // Five seconds is well over the wait that moved the asked step on, so staying at index 1 shows
  // that no such wait applies here.
  frame(5);
  EXPECT_EQ(session.player()->index(), 1u) << "a step that asked for nothing waits for Next";
  // Next on the last step ends the tour.
  session.next();
  EXPECT_FALSE(session.playing());

  std::vector<std::string> problems;
  const std::vector<TourListing> all = listTours(contentDirectory() + "/tours", problems);
  EXPECT_EQ(problems, std::vector<std::string>{});
  // The listing is read once, while the offer is worked out at each call from the engine's current
  // state, so changing "selectedcar" changes the result.
  auto titles = [&] {
    std::vector<std::string> t;
    for (const TourListing& l : TourSession::offeredOn(h.engine, all)) t.push_back(l.title);
    return t;
  };
  h.engine.settings().setInt("selectedcar", 0);
  // Comparing vectors checks the order as well as the titles, so a shipped tour added, renamed or
  // reordered for this car must be matched here.
  EXPECT_EQ(titles(), (std::vector<std::string>{"Starting the engine", "The clutch", "Gears and dog sets",
                                                "The differential in a corner"}));
  h.engine.settings().setInt("selectedcar", 1);
  EXPECT_EQ(titles(), std::vector<std::string>{"Car 2's gearbox"});
}

TEST(TourRun, EveryShippedTourPlaysHeadlessToItsEnd) {
  TempDir dir("carmech-tour");
  // Counted because a folder without tours would skip the loop and pass with nothing played.
  int played = 0;
  // Visits only the folder itself, not subfolders, in no set order, and throws if the folder does
  // not exist.
  for (const auto& entry : std::filesystem::directory_iterator(contentDirectory() + "/tours")) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    std::string out, err;
    EXPECT_EQ(playHeadless(dir, entry.path().string(), out, err), 0) << out << err;
    EXPECT_NE(out.find("tour: every step reached"), std::string::npos) << out;
    // The leading comma and space keep a count such as "10 errors logged" from matching.
    EXPECT_NE(out.find(", 0 errors logged"), std::string::npos) << out;
    ++played;
  }
  // A lower bound, so further tours need no change here; the four titles offered for car 1 and the
  // one for car 2 already make five.
  EXPECT_GE(played, 5);
}

}  // namespace
}  // namespace cm
