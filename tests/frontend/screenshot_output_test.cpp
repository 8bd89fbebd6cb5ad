// What a screenshot run writes, drawn in an offscreen window: the picture
// and the layout report go through a temporary file and a rename, a full
// disk leaves the old ones whole and fails the run, and a fault in the
// scene's scripts is reported while both are still saved.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/program_run.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace cm {
namespace {

namespace fs = std::filesystem;

// A small screenshot run of the level, with these further arguments.
test::ProgramRun screenshotRun(const std::string& settings, std::vector<std::string> more) {
  std::vector<std::string> args{"--settings",
                                settings,
                                "--scene",
                                std::string(CONTENT_SCENES) + "/level.json",
                                "--window",
                                "320x240",
                                "--screenshot-frames",
                                "5"};
  args.insert(args.end(), more.begin(), more.end());
  return test::runProgram(args, {"SDL_VIDEODRIVER=offscreen"});
}

int temporaries(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    n += e.path().filename().string().find(".tmp-") != std::string::npos;
  return n;
}

// Reset pressed (key r) on frame 1, before the level has spawned its car:
// the fault is logged, and the picture and the layout are both saved.
TEST(ScreenshotOutputs, AResetBeforeTheCarIsThereIsReportedAndBothFilesAreSaved) {
  const test::TempDir dir("carmech-reset-layout");
  std::ofstream(dir.file("events.json")) << R"([{"frame": 1, "key": "r"}])";
  const test::ProgramRun r =
      screenshotRun(dir.file("settings.json"), {"--events", dir.file("events.json"), "--screenshot",
                                                dir.file("a.png"), "--ui-layout", dir.file("l.json")});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("levlemanager.Reset failed"), std::string::npos) << r.output;
  EXPECT_EQ(test::fileText(dir.file("a.png")).substr(1, 3), "PNG");
  EXPECT_EQ(test::fileText(dir.file("l.json")).substr(0, 1), "[");
}

// The new picture is a new file renamed over the old one (a second link to
// the old one still sees it whole), and the temporary a killed run left is gone.
TEST(ScreenshotOutputs, AScreenshotReplacesTheOldPictureWholeAndTidiesKilledRuns) {
  const test::TempDir dir("carmech-screenshot-replace");
  const std::string png = dir.file("a.png");
  std::ofstream(png) << "old";
  fs::create_hard_link(png, dir.file("held.png"));
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  std::ofstream(png + ".tmp-" + std::to_string(gone)) << "left by a killed run";

  const test::ProgramRun r = screenshotRun(dir.file("settings.json"), {"--screenshot", png});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(test::fileText(png).substr(1, 3), "PNG");
  EXPECT_EQ(test::fileText(dir.file("held.png")), "old");
  EXPECT_EQ(temporaries(dir.path()), 0);
}

TEST(ScreenshotOutputs, OnAFullDiskTheOldPictureAndLayoutStayAndTheRunFails) {
  const test::SmallDisk disk("carmech-screenshot-full", 256 << 10);
  if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
  const test::TempDir elsewhere("carmech-screenshot-full-settings");
  const std::string png = disk.file("a.png"), layout = disk.file("l.json");
  std::ofstream(png) << "old";
  std::ofstream(layout) << "old";
  disk.fill();
  const test::ProgramRun r =
      screenshotRun(elsewhere.file("settings.json"), {"--screenshot", png, "--ui-layout", layout});
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("No space left on device"), std::string::npos) << r.output;
  EXPECT_EQ(test::fileText(png), "old");
  EXPECT_EQ(test::fileText(layout), "old");
  EXPECT_EQ(temporaries(disk.path()), 0);
}

}  // namespace
}  // namespace cm
