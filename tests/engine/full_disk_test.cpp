// A drive on a full disk: every output and the settings fail with the reason,
// the old files stay whole, no temporary is left, the run fails and its
// printed report lists what was not written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/files/json.h"
#include "engine/program/program.h"
#include "support/small_disk.h"

namespace cm {
namespace {

namespace fs = std::filesystem;

TEST(FullDisk, EveryOutputAndTheSettingsKeepTheirOldFilesAndSayWhy) {
  const test::SmallDisk disk("carmech-full-disk", 1 << 20);
  if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
  const std::string outputs[] = {disk.file("t.csv"), disk.file("r.json"), disk.file("p.png"),
                                 disk.file("s.wav")};
  for (const std::string& p : outputs) std::ofstream(p) << "old";
  const std::string settings = disk.file("settings.json");
  const std::string oldSettings = R"({"values": {"selectedcar": 0}})";
  std::ofstream(settings) << oldSettings;
  disk.fill();

  // This drive chooses car 2: its settings need saving.
  const std::string scenario = contentDirectory() + "/scenarios/car2_start_idle.json";
  const char* argv[] = {"carmech",     "--headless",       "--scenario", scenario.c_str(),
                        "--telemetry", outputs[0].c_str(), "--report",   outputs[1].c_str(),
                        "--plot",      outputs[2].c_str(), "--wav",      outputs[3].c_str(),
                        "--settings",  settings.c_str()};
  ProgramOptions o;
  std::string error;
  ASSERT_TRUE(parseOptions(static_cast<int>(std::size(argv)), argv, o, error)) << error;
  std::ostringstream out, err;
  EXPECT_EQ(runHeadless(o, out, err), 1);

  for (const std::string& p : outputs) {
    SCOPED_TRACE(p);
    EXPECT_EQ(test::fileText(p), "old");
    EXPECT_NE(err.str().find("carmech: " + p + ": cannot "), std::string::npos) << err.str();
  }
  EXPECT_NE(err.str().find("No space left on device"), std::string::npos) << err.str();
  // The report could not be written either; the printed one says which files are missing.
  for (const char* what : {"telemetry", "plot", "sound", "report"}) {
    SCOPED_TRACE(what);
    EXPECT_NE(out.str().find(std::string(what) + " "), std::string::npos) << out.str();
  }
  size_t notWritten = 0;
  for (size_t at = 0; (at = out.str().find("not written: ", at)) != std::string::npos; ++at) ++notWritten;
  EXPECT_EQ(notWritten, 4u) << out.str();

  EXPECT_EQ(test::fileText(settings), oldSettings);
  EXPECT_NE(err.str().find("carmech: cannot save settings to " + settings), std::string::npos) << err.str();
  for (const auto& e : fs::directory_iterator(disk.path()))
    EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos) << "left behind: " << e.path();

  // With the report on another disk, it names what is missing and why.
  const test::TempDir elsewhere("carmech-full-disk-report");
  const std::string report = elsewhere.file("r.json");
  o.reportPath = report;
  o.settingsPath = elsewhere.file("settings.json");
  out.str("");
  err.str("");
  EXPECT_EQ(runHeadless(o, out, err), 1);
  const Value json = parseJson(test::fileText(report));
  ASSERT_NE(json.find("not_written"), nullptr) << test::fileText(report);
  EXPECT_EQ(json.find("not_written")->find("telemetry")->asString(),
            "cannot write (No space left on device)");
  for (const char* what : {"plot", "sound"}) EXPECT_NE(json.find("not_written")->find(what), nullptr) << what;
  EXPECT_EQ(json.find("outputs")->find("telemetry"), nullptr);
  EXPECT_EQ(json.find("outputs")->find("report")->asString(), report);
}

}  // namespace
}  // namespace cm
