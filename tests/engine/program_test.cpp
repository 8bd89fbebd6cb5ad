/*
 * Runs the program's option parsing and its headless run inside the test process, and checks the
 * exit code and the captured text for a good scene, a broken scene and bad options. Parsing comes
 * first, and a failure there returns 2 without starting a run.
 */
#include "engine/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace cm {
namespace {

namespace fs = std::filesystem;

int run(std::vector<const char*> args, std::string& out, std::string& err) {
  args.insert(args.begin(), "carmech");
  ProgramOptions o;
  std::string perr;
  if (!parseOptions(static_cast<int>(args.size()), args.data(), o, perr)) {
    err = perr;
    return 2;
  }
  o.settingsPath = (fs::temp_directory_path() / "carmech-program-test-settings.json").string();
  std::ostringstream so, se;
  int code = runHeadless(o, so, se);
  out = so.str();
  err = se.str();
  return code;
}

TEST(Program, HeadlessRunsTheDemoSceneAndRefusesBrokenFilesWithTheirPlace) {
  std::string out, err;
  std::string demo = contentDirectory() + "/scenes/demo.json";
  EXPECT_EQ(run({"--headless", "--scene", demo.c_str(), "--frames", "30", "--dt", "0.02"}, out, err), 0) << err;
  EXPECT_NE(out.find("ran 30 frames"), std::string::npos) << out;
  EXPECT_NE(out.find("0 errors"), std::string::npos) << out;

  std::string bad = (fs::temp_directory_path() / "carmech-program-test-bad.json").string();
  // The number 5 is character 12 of the second line, so the error has to name 2:12.
  std::ofstream(bad) << "{\"objects\": [\n  {\"name\": 5}]}";
  EXPECT_EQ(run({"--headless", "--scene", bad.c_str()}, out, err), 1);
  EXPECT_NE(err.find(bad + ":2:12"), std::string::npos) << err;
  fs::remove(bad);

  // Neither reaches runHeadless, so the 2 comes from the helper's parsing branch.
  EXPECT_EQ(run({"--frames", "-3"}, out, err), 2);
  EXPECT_NE(err.find("--frames"), std::string::npos);
  EXPECT_EQ(run({"--bogus"}, out, err), 2);
  EXPECT_NE(err.find("unknown option '--bogus'"), std::string::npos);
}

}  // namespace
}  // namespace cm
