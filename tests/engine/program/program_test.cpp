/*
 * Exercises the program's command line at two levels. Some tests call parseOptions and runHeadless
 * inside the test process and read the returned code and the text of two string streams; others
 * start the built binary and read its exit status and its output. Parsing comes first, so a
 * refused option never reaches a run. The tests expect 0 for a good run, 1 for a run that failed,
 * and 2 for arguments that were refused. Runs get a settings path of their own or a redirected
 * configuration folder, so that they leave the user's settings alone.
 */
#include "engine/program/program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace cm {
namespace {

namespace fs = std::filesystem;

// Puts the program's name in front, since parseOptions takes an argv-style array. When parsing
// fails it sets only err and returns 2, so out still holds the text of an earlier call. The
// settings path is assigned after parsing and therefore replaces one given with --settings.
int run(std::vector<const char*> args, std::string& out, std::string& err) {
  args.insert(args.begin(), "carmech");
  ProgramOptions o;
  std::string perr;
  if (!parseOptions(static_cast<int>(args.size()), args.data(), o, perr)) {
    err = perr;
    return 2;
  }
  // One settings file per process, so that test processes running at once never share it.
  o.settingsPath =
      (fs::temp_directory_path() / ("carmech-program-test-settings-" + std::to_string(::getpid()) + ".json"))
          .string();
  std::ostringstream so, se;
  int code = runHeadless(o, so, se);
  out = so.str();
  err = se.str();
  return code;
}

TEST(Program, HeadlessRunsTheDemoSceneAndRefusesBrokenFilesWithTheirPlace) {
  std::string out, err;
  std::string demo = contentDirectory() + "/scenes/demo.json";
  EXPECT_EQ(run({"--headless", "--scene", demo.c_str(), "--frames", "30", "--dt", "0.02"}, out, err), 0)
      << err;
  EXPECT_NE(out.find("ran 30 frames"), std::string::npos) << out;
  EXPECT_NE(out.find("0 errors"), std::string::npos) << out;

  const test::TempDir dir("carmech-program");
  std::string bad = dir.file("bad.json");
  // The value 5 is a number where a name belongs. It is the twelfth character of the second line,
  // counting from 1, which is the 2:12 expected in the message.
  std::ofstream(bad) << "{\"objects\": [\n  {\"name\": 5}]}";
  EXPECT_EQ(run({"--headless", "--scene", bad.c_str()}, out, err), 1);
  EXPECT_NE(err.find(bad + ":2:12"), std::string::npos) << err;

  // Both of these fail in parseOptions, before a scene could be loaded, hence 2 and not the 1 of
  // the broken scene above.
  EXPECT_EQ(run({"--frames", "-3"}, out, err), 2);
  EXPECT_NE(err.find("--frames"), std::string::npos);
  EXPECT_EQ(run({"--bogus"}, out, err), 2);
  EXPECT_NE(err.find("unknown option '--bogus'"), std::string::npos);
}

// Frame counts are plain decimal integers in the int range, frame lengths
// finite seconds in (0, 1]: anything else used to wrap, overflow a cast
// or ask for gigabytes of sound.
TEST(Program, CountsAndFrameLengthsOutsideTheirRangeAreRefused) {
  struct Case {
    const char* option;
    const char* value;
    bool ok;
  };
  // Values sit on both sides of a limit where they can: 2147483647 is the largest 32-bit int and
  // passes, one more is refused. 0x1p-4 is 0.0625, inside the range, so only its notation can rule
  // it out. 1e39 exceeds the largest float and 1e-50 lies below the smallest positive one, so a
  // plain cast would give infinity or 0.
  const Case cases[] = {
      {"--frames", "16", true},
      {"--frames", "2147483647", true},
      {"--frames", "007", true},
      {"--frames", "1e10", false},
      {"--frames", "2147483648", false},
      {"--frames", "99999999999999999999", false},
      {"--frames", "0x10", false},
      {"--frames", "0", false},
      {"--frames", "+5", false},
      {"--frames", "5.0", false},
      {"--frames", " 5", false},
      {"--screenshot-frames", "1e3", false},
      {"--dt", "0.02", true},
      {"--dt", "1", true},
      {"--dt", "1e39", false},
      {"--dt", "inf", false},
      {"--dt", "nan", false},
      {"--dt", "50000", false},
      {"--dt", "1e-50", false},
      {"--dt", "0x1p-4", false},
      {"--dt", "0", false},
      {"--pick", "640,360", true},
      {"--pick", "12.5,0", true},
      {"--pick", "640", false},
      {"--pick", "1,2,3", false},
      {"--pick", "-1,5", false},
      {"--pick", "1e9,5", false},
      {"--window", "390x844", true},
      {"--window", "390", false},
      {"--window", "0x844", false},
      {"--window", "390x844x2", false},
      {"--window", "99999x10", false},
      {"--pixel-density", "2.625", true},
      {"--pixel-density", "0.4", false},
      {"--pixel-density", "9", false},
      {"--pixel-density", "-2", false},
      {"--pixel-density", "nan", false},
  };
  // The options are only parsed here and nothing runs, so even the largest frame count costs no
  // time.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.value);
    const char* argv[] = {"carmech", c.option, c.value};
    ProgramOptions o;
    std::string error;
    EXPECT_EQ(parseOptions(3, argv, o, error), c.ok) << error;
    if (!c.ok) {
      // The message must quote the value exactly as typed, between single quotes, which makes the
      // leading space of " 5" visible.
      EXPECT_NE(error.find(std::string("'") + c.value + "'"), std::string::npos) << error;
    }
  }
  // Leading zeros do not mean octal: 0010 is 10, not 8. A float holds 0.5 exactly, so the
  // comparison needs no tolerance.
  const char* argv[] = {"carmech", "--frames", "0010", "--dt", "0.5"};
  ProgramOptions o;
  std::string error;
  ASSERT_TRUE(parseOptions(5, argv, o, error)) << error;
  EXPECT_EQ(o.frames, 10);
  EXPECT_EQ(o.dt, 0.5f);
}

// The built program itself: what a shell or a script sees.
TEST(Program, TheBinaryExitsWithTheRightCodeAndSaysWhy) {
  const test::TempDir dir("carmech-binary");
  const std::string bad = dir.file("bad.json");
  // The unknown type's opening quote is character 28 of the second line, which gives the 2:28
  // expected below.
  std::ofstream(bad) << "{\"objects\": [\n  {\"components\": [{\"type\": \"Nope\"}]}]}";
  const std::string demo = contentDirectory() + "/scenes/demo.json";
  struct Case {
    std::string args;
    int code;
    std::string says;
    std::string content = "";  // $CARMECH_CONTENT for the run, when given
  };
  // Only a path, nothing creates it, so it serves as a content folder that does not exist. The
  // last case uses the temporary folder itself, which exists but holds no scenes/index.json.
  const std::string nowhere = dir.file("nowhere");
  const Case cases[] = {
      {"--help", 0, "usage: carmech"},
      {"--version", 0, std::string("carmech ") + CARMECH_VERSION},
      {"--headless --scene " + demo + " --frames 5", 0, "ran 5 frames"},
      {"--headless --scene " + bad + " --frames 5", 1, bad + ":2:28: unknown component type 'Nope'"},
      {"--headless --scene /nonexistent/scene.json", 1, "/nonexistent/scene.json"},
      {"--frames", 2, "--frames needs a value"},
      {"--headless --showcase --frames 5", 0, "0 errors"},
      {"--showcase --scene " + demo, 2, "give one of them"},
      // A scenario by its name in the content folder, and a content folder that lacks what is asked for.
      {"--headless --scenario car1_grind", 0,
       "drive report: " + contentDirectory() + "/scenarios/car1_grind.json"},
      {"--headless --scenario nope", 2,
       "the content folder " + contentDirectory() + " has no scenarios/nope.json"},
      {"--headless --scenario drive_car1", 2,
       "the content folder " + nowhere + " (named by $CARMECH_CONTENT) does not exist", nowhere},
      {"--headless --showcase --frames 5", 1,
       "the content folder " + dir.path().string() + " (named by $CARMECH_CONTENT) has no scenes/index.json",
       dir.path().string()},
  };
  const std::string settings = dir.file("settings.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // The assignment in front sets the variable for this one command, and 2>&1 lets a case match
    // text from either stream. The case's arguments come last so that a lone --frames really has
    // no value after it. The shell splits the line at spaces, so the paths put into it must
    // contain none.
    std::string command = (c.content.empty() ? "" : "CARMECH_CONTENT=" + c.content + " ") +
                          std::string(CARMECH_PROGRAM) + " --settings " + settings + " " + c.args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    // The output is read to its end before closing, as a child still writing to a closed pipe
    // would be killed by SIGPIPE. pclose returns a wait status, from which the exit code has to be
    // unpacked.
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.code) << output;
    EXPECT_NE(output.find(c.says), std::string::npos) << output;
  }
}

// Settings that cannot be saved at exit (here their folder cannot be made):
// the run still prints its report, then the failure with its reason, and
// fails. The engine's last save, as it shuts down, logs to a log that is
// still there.
TEST(Program, SettingsThatCannotBeSavedFailTheRunAndSayWhy) {
  const test::TempDir dir("carmech-unsaved");
  // A regular file stands where the settings path needs a folder, so making file/carmech fails
  // even for a privileged user, whom permission bits would not stop.
  std::ofstream(dir.file("file")) << "not a folder";
  const std::string settings = dir.file("file/carmech/settings.json");
  const std::string scenario = contentDirectory() + "/scenarios/car2_start_idle.json";
  const char* argv[] = {"carmech",        "--headless", "--scenario",
                        scenario.c_str(), "--settings", settings.c_str()};
  // Parsed here and not through run(), which would replace the settings path this test depends on.
  ProgramOptions o;
  std::string error;
  ASSERT_TRUE(parseOptions(6, argv, o, error)) << error;
  std::ostringstream out, err;
  EXPECT_EQ(runHeadless(o, out, err), 1);
  EXPECT_NE(out.str().find("drive report"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("carmech: cannot save settings to " + settings + ": " + dir.file("file")),
            std::string::npos)
      << err.str();
}

// A headless run keeps its settings in memory: a scenario that chooses car 2
// leaves the user's own settings alone, and writes a file given with --settings.
TEST(Program, HeadlessRunsKeepSettingsInMemoryUnlessGivenAFile) {
  const test::TempDir dir("carmech-headless-settings");
  const std::string scenario = contentDirectory() + "/scenarios/car2_start_idle.json";
  // The configuration folder is named but not created, so its mere existence after the run proves
  // that something was written there.
  const std::string config = "XDG_CONFIG_HOME=" + dir.file("config");
  test::ProgramRun r = test::runProgram({"--headless", "--scenario", scenario}, {config});
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_FALSE(fs::exists(dir.file("config"))) << "a headless run wrote the user's settings";

  r = test::runProgram({"--headless", "--scenario", scenario, "--settings", dir.file("s.json")}, {config});
  ASSERT_EQ(r.code, 0) << r.output;
  std::ifstream in(dir.file("s.json"));
  std::stringstream text;
  text << in.rdbuf();
  // Cars are stored counting from 0, so car 2 appears as 1.
  EXPECT_NE(text.str().find("\"selectedcar\": 1"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace cm
