// The headless main job as a user runs it: its log, its report and the files
// it writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "engine/files/json.h"
#include "engine/program/program.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace cm {
namespace {

namespace fs = std::filesystem;

// Each test makes its own, so settings, scenarios and outputs stay apart from those of other
// tests.
struct Scratch : test::TempDir {
  Scratch() : TempDir("carmech-main-job") {}
  // Writes `text` to the named file; returns its path.
  std::string write(const std::string& name, const std::string& text) const {
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is handed to a run.
    std::ofstream(file(name)) << text;
    return file(name);
  }
};

struct JobRun {
  int code = 0;
  std::string out, err;
};

// Parses `args` as a command line and runs the job inside the test process, with both output
// streams captured as strings. A parse failure is recorded but does not stop the run.
JobRun runMain(const Scratch& scratch, std::vector<std::string> args) {
  std::vector<const char*> argv{"carmech"};
  // The pointers refer into `args`, which is held by value and must not change until parsing is
  // done.
  for (const std::string& a : args) argv.push_back(a.c_str());
  ProgramOptions o;
  std::string error;
  EXPECT_TRUE(parseOptions(static_cast<int>(argv.size()), argv.data(), o, error)) << error;
  // Set after parsing, so it replaces any settings path given in `args` and the run uses the
  // scratch directory's file.
  o.settingsPath = scratch.file("settings.json");
  std::ostringstream out, err;
  JobRun r;
  r.code = runHeadless(o, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

std::string scenario(const char* name) {
  return contentDirectory() + "/scenarios/" + name;
}

// Entries of a printed log, counted by message: a folded line stands for as
// many entries as its "×N" says.
std::map<std::string, long> logEntries(const std::string& out) {
  // The multiplication sign sits in an ordinary literal because raw strings do not process
  // escapes. The message group is lazy, so a fold suffix goes to the second group: "1.250 s  emit
  // ×12 (last at 3.500 s)" gives "emit" and 12.
  static const std::regex line(R"(^ *\d+\.\d{3} s  (.*?)(?: )"
                               "\u00d7"
                               R"((\d+) \(last at \d+\.\d{3} s\))?$)");
  std::map<std::string, long> entries;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    // Lines of another shape are skipped. A message printed several times, folded or not, adds up
    // under one key; times are dropped, so only the counts are compared.
    if (std::regex_match(l, m, line)) entries[m[1]] += m[2].matched ? std::stol(m[2]) : 1;
  }
  return entries;
}

// Runs one scenario twice and reduces both logs to counts per message, so folding may change the
// layout but must not lose or invent entries.
TEST(MainJob, FoldedAndVerboseOutputHoldTheSameEntries) {
  Scratch scratch;
  const JobRun folded = runMain(scratch, {"--headless", "--scenario", scenario("drive_car1.json")});
  const JobRun verbose =
      runMain(scratch, {"--headless", "--scenario", scenario("drive_car1.json"), "--verbose"});
  ASSERT_EQ(folded.code, 0) << folded.err;
  ASSERT_EQ(verbose.code, 0) << verbose.err;
  const auto entries = logEntries(verbose.out);
  EXPECT_EQ(logEntries(folded.out), entries);
  // Fatal, because `at` below would throw if the message were absent.
  ASSERT_GT(entries.count("emit"), 0u);
  EXPECT_GT(entries.at("emit"), 100) << "the flame's debug line comes once a crank turn";
  // Without a folded line in the output, the equal counts above would prove nothing about folding.
  EXPECT_NE(folded.out.find("emit \u00d7"), std::string::npos) << folded.out;
  long foldedLines = 0;
  for (char c : folded.out) foldedLines += c == '\n';
  EXPECT_LT(foldedLines, 40) << "the main job's output fits a screen:\n" << folded.out;
}

TEST(MainJob, WritesEveryOutputAndNamesItInTheReport) {
  Scratch scratch;
  const std::string csv = scratch.file("d.csv"), json = scratch.file("d.json"), png = scratch.file("d.png"),
                    wav = scratch.file("d.wav");
  // A symbolic link is written through: the file it names gets the plot, the link stays.
  scratch.write("plot-target.png", "old");
  fs::create_symlink(scratch.file("plot-target.png"), png);
  const JobRun r = runMain(scratch, {"--headless", "--scenario", scenario("drive_car1.json"), "--telemetry",
                                     csv, "--report", json, "--plot", png, "--wav", wav});
  ASSERT_EQ(r.code, 0) << r.err;
  for (const std::string& p : {csv, json, png, wav})
    EXPECT_NE(r.out.find(p), std::string::npos) << p << "\n" << r.out;
  EXPECT_NE(r.out.find("(53 rows)"), std::string::npos) << r.out;

  const Value report = parseJson(test::fileText(json));
  EXPECT_EQ(report.find("shifts")->items().size(), 3u);
  EXPECT_EQ(report.find("errors_logged")->asNumber(), 0);
  EXPECT_EQ(report.find("outputs")->find("plot")->asString(), png);
  EXPECT_EQ(test::fileText(csv).substr(0, 13), "frame,time_s,");
  EXPECT_EQ(test::fileText(png).substr(1, 3), "PNG");
  EXPECT_TRUE(fs::is_symlink(png));
  EXPECT_EQ(test::fileText(wav).substr(0, 4), "RIFF");
  for (const auto& e : fs::directory_iterator(scratch.path()))
    EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos) << "left behind: " << e.path();
}

TEST(MainJob, RefusesBeforeTheFirstFrameNamingTheFileAndThePlace) {
  Scratch scratch;
  // An output that cannot be written: named as the user gave it.
  JobRun r = runMain(scratch, {"--headless", "--scenario", scenario("drive_car1.json"), "--telemetry",
                               "/nonexistent-dir/t.csv"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("--telemetry /nonexistent-dir/t.csv: the folder /nonexistent-dir does not exist"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out.find("drive report"), std::string::npos) << r.out;

  // A step that does not fit the scene: named with its line and column, and
  // the good output path is left untouched.
  const std::string bad = scratch.file("bad.json");
  std::ofstream(bad) << R"({"scene": ")" << contentDirectory() << R"(/scenes/level.json", "duration": 5,
  "steps": [
    {"at": 1, "click": "Gear sideways"}]})";
  const std::string csv = scratch.file("keep.csv");
  std::ofstream(csv) << "old";
  r = runMain(scratch, {"--headless", "--scenario", bad, "--telemetry", csv});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(bad + ":3:5: click step at 1.000 s: no active button labelled 'Gear sideways'"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("nothing was run"), std::string::npos) << r.err;
  EXPECT_EQ(test::fileText(csv), "old");
}

// A run killed while it writes every output leaves its temporaries; the next
// run writing the same outputs removes them.
TEST(MainJob, TheNextRunRemovesTheTemporariesOfAKilledOne) {
  Scratch scratch;
  auto drive = [&](int seconds) {
    return scratch.write("drive" + std::to_string(seconds) + ".json",
                         R"({"scene": ")" + contentDirectory() + R"(/scenes/level.json", "duration": )" +
                             std::to_string(seconds) + R"(, "steps": [{"at": 0.2, "press": "Start"}],
        "telemetry": {"every": 0.1, "columns": [{"name": "x", "object": "car1", "read": "x"}]}})");
  };
  auto args = [&](const std::string& scenario) {
    std::vector<std::string> a{"--headless", "--settings", scratch.file("settings.json"), "--scenario",
                               scenario};
    for (const char* output : {"telemetry", "report", "plot", "wav"})
      a.insert(a.end(), {std::string("--") + output, scratch.file(output)});
    return a;
  };
  auto temporaries = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(scratch.path()))
      n += e.path().filename().string().find(".tmp-") != std::string::npos;
    return n;
  };
  int outFd = -1;
  const pid_t killed = test::startProgram(args(drive(3600)), {}, outFd);
  ASSERT_GT(killed, 0);
  // Every output's temporary is made before the first frame.
  for (int waited = 0; temporaries() < 4 && waited < 1000; ++waited) ::usleep(10000);
  ::kill(killed, SIGKILL);
  EXPECT_EQ(test::finishProgram(killed, outFd).signal, SIGKILL);
  ASSERT_EQ(temporaries(), 4);

  const test::ProgramRun next = test::runProgram(args(drive(1)));
  ASSERT_EQ(next.code, 0) << next.output;
  EXPECT_EQ(temporaries(), 0);
  EXPECT_EQ(test::fileText(scratch.file("wav")).substr(0, 4), "RIFF");
}

// Peak resident size of the built program running `args`, in kilobytes.
long peakKilobytes(const std::vector<std::string>& args) {
  // A separate process is needed because peak memory belongs to a whole process: measured in here,
  // it would include the test runner and earlier tests, and could never fall again.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // `execv` takes pointers to non-const characters but does not modify them, so the casts are
    // harmless; the list must end in a null pointer.
    std::vector<char*> argv{const_cast<char*>(CARMECH_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Keeps the job's output out of the test's own. The child leaves through `_exit`, which skips
    // the exit handlers and stdio buffers copied from the parent; 126 and 127 both reach the
    // parent as failures.
    if (!std::freopen("/dev/null", "w", stdout)) ::_exit(126);
    ::execv(CARMECH_PROGRAM, argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  // A failed fork, a failed wait, a death by signal and a non-zero exit all give -1, which the
  // caller's checks for a positive size catch.
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

// The sound goes to disk as it comes: a drive twenty times as long keeps
// the same memory (in memory, 400 s of samples alone would be 77 MB).
TEST(MainJob, SoundOfALongDriveKeepsMemoryFlat) {
  Scratch scratch;
  // Writes an idling scenario of the given length and measures one run of it. The settings path is
  // passed as an option here, since this run does not go through `runMain`.
  auto drive = [&](int seconds) {
    const std::string file = scratch.file("idle" + std::to_string(seconds) + ".json");
    std::ofstream(file) << R"({"scene": ")" << contentDirectory() << R"(/scenes/level.json", "duration": )"
                        << seconds << R"(, "steps": [{"at": 0.2, "press": "Start"}]})";
    return peakKilobytes({"--headless", "--settings", scratch.file("settings.json"), "--scenario", file,
                          "--wav", scratch.file("idle.wav")});
  };
  // The short drive is the baseline for code, scene and fixed buffers, so the difference shows
  // only what grows with time.
  const long shortDrive = drive(20), longDrive = drive(400);
  ASSERT_GT(shortDrive, 0);
  ASSERT_GT(longDrive, 0);
  RecordProperty("peak_kb_20s", std::to_string(shortDrive));
  RecordProperty("peak_kb_400s", std::to_string(longDrive));
  // Holding the extra 380 s in memory would add about 73 MB, far beyond this 12 MB allowance.
  EXPECT_LT(longDrive - shortDrive, 12 * 1024)
      << shortDrive << " kB for 20 s, " << longDrive << " kB for 400 s";
}

}  // namespace
}  // namespace cm
