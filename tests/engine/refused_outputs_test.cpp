// A run whose outputs would destroy a file is refused before its first frame,
// with a message naming the paths, and leaves every file as it was: same
// bytes, same inode, same modification time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <tuple>

#include "engine/program/program.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace cm {
namespace {

namespace fs = std::filesystem;

// What a file is as far as a user could tell it was touched.
using FileState = std::tuple<mode_t, ino_t, off_t, long, long, size_t, std::string>;

// Records each entry below dir under its path; dir itself gets no entry. lstat describes a link
// and not its target, so a link that was replaced or redirected shows up. Folders are recorded
// too, so a file briefly created and removed in a subfolder shows in that folder's modification
// time.
std::map<std::string, FileState> snapshot(const fs::path& dir) {
  std::map<std::string, FileState> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    size_t hash = 0;
    std::string link;
    // Only regular files are opened: opening the FIFO for reading would block until a writer came.
    // Other kinds keep a hash of 0, which compares equal from one snapshot to the next.
    if (S_ISREG(st.st_mode)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      hash = std::hash<std::string>{}(s.str());
    }
    if (S_ISLNK(st.st_mode)) link = fs::read_symlink(e.path()).string();
    // The inode gives away a file replaced by an identical copy, and the nanoseconds a rewrite
    // within the same second. The access time is left out because taking a snapshot reads the
    // files itself.
    out[e.path().string()] = {st.st_mode,         st.st_ino, st.st_size, st.st_mtim.tv_sec,
                              st.st_mtim.tv_nsec, hash,      link};
  }
  return out;
}

// The paths that were added, removed or changed between two snapshots.
std::string changes(const std::map<std::string, FileState>& before,
                    const std::map<std::string, FileState>& after) {
  std::string out;
  for (const auto& [path, state] : after) {
    auto it = before.find(path);
    if (it == before.end())
      out += "added " + path + "\n";
    else if (it->second != state)
      out += "changed " + path + "\n";
  }
  // The first walk goes through the newer snapshot and cannot meet a path that is gone, so
  // removals need this second walk over the older one. Two equal snapshots give an empty string.
  for (const auto& entry : before)
    if (!after.count(entry.first)) out += "removed " + entry.first + "\n";
  return out;
}

// A folder of a user's files: a scenario and its scene, an events file,
// settings (corrupt, so that a run which read them would move them aside),
// an old output, a FIFO, a folder, links.
struct UserFolder : test::TempDir {
  // The order matters: a hard link can only be made to a file that exists, so s.json is written
  // before it. The scenarios name their scene by its full path.
  UserFolder() : TempDir("carmech-refused") {
    put("scene.json", R"({"objects": []})");
    put("s.json", R"({"scene": ")" + file("scene.json") + R"(", "duration": 1,
      "telemetry": {"every": 0.5, "columns": [{"name": "x", "object": "car", "read": "x"}]}})");
    std::string columns;
    for (int c = 0; c < 100; ++c)
      columns += std::string(c ? "," : "") + R"({"name": "c)" + std::to_string(c) +
                 R"(", "object": "o", "read": "x"})";
    // A day sampled about 60 times a second makes 86400 × 60 + 1 = 5184001 rows. The refusal
    // counts 102 columns, two more than the 100 built above. That is about 529 million values, and
    // at roughly 12 bytes each they come to the 6.3 GB in the expected message.
    put("long.json", R"({"scene": ")" + file("scene.json") + R"(", "duration": 86400,
      "telemetry": {"every": 0.0166667, "columns": [)" +
                         columns + "]}}");
    put("events.json", "[]");
    put("settings.json", "not settings");
    put("old.csv", "old");
    // put() creates no folders, so this one has to exist before the settings file is written into
    // it.
    fs::create_directories(file("config/carmech"));
    put("config/carmech/settings.json", R"({"values": {"selectedcar": 1}})");
    fs::create_directory(file("outdir"));
    ::mkfifo(file("fifo").c_str(), 0644);
    fs::create_hard_link(file("s.json"), file("hard.json"));
    fs::create_symlink(file("s.json"), file("soft.json"));
    fs::create_symlink("/proc/self/fd/1", file("stdout"));
  }
  // The stream is a temporary that closes at the end of the statement, so the text is in the file
  // before the next line links to it or a run reads it.
  void put(const std::string& name, const std::string& text) const { std::ofstream(file(name)) << text; }
};

TEST(RefusedOutputs, EveryOutputThatWouldDestroyAFileIsRefusedBeforeTheFirstFrame) {
  const UserFolder dir;
  const std::string D = dir.path().string() + "/";
  // Code 1 goes with outputs refused after the options were understood, code 2 with an option
  // value that is refused itself. Each text in says must appear somewhere in the output.
  struct Case {
    std::vector<std::string> args;
    int code;
    std::vector<std::string> says;
  };
  const std::string headless = "--headless", scenario = "--scenario", s = D + "s.json";
  const std::string inputs = "; an output must not overwrite a file the run reads";
  // One file can be reached in several ways: hard.json shares the inode of s.json, soft.json
  // points to it, and ./new.csv spells new.csv differently while neither exists yet. Comparing
  // only the text of paths, or only inodes, would miss some of these. The link named stdout leads
  // to the standard output of whichever process opens it, a pipe in these runs, hence the message
  // about a FIFO.
  const Case cases[] = {
      {{headless, scenario, s, "--telemetry", s},
       1,
       {"--telemetry " + s + " is the same file as --scenario " + s + inputs}},
      {{headless, scenario, s, "--report", D + "settings.json"},
       1,
       {"--report " + D + "settings.json is the same file as the settings file " + D + "settings.json"}},
      {{headless, scenario, s, "--plot", D + "scene.json"},
       1,
       {"--plot " + D + "scene.json is the same file as the scenario's scene " + D + "scene.json"}},
      {{headless, "--scene", D + "scene.json", "--wav", D + "scene.json"},
       1,
       {"--scene " + D + "scene.json"}},
      {{"--screenshot", D + "events.json", "--events", D + "events.json"},
       1,
       {"--screenshot " + D + "events.json is the same file as --events " + D + "events.json"}},
      {{"--screenshot", D + "a.png", "--events", D + "events.json", "--ui-layout", D + "events.json"},
       1,
       {"--ui-layout " + D + "events.json is the same file as --events"}},
      {{headless, scenario, s, "--telemetry", D + "hard.json"},
       1,
       {"--telemetry " + D + "hard.json is the same file"}},
      {{headless, scenario, s, "--telemetry", D + "soft.json"},
       1,
       {"--telemetry " + D + "soft.json is the same file"}},
      {{headless, scenario, s, "--telemetry", D + "old.csv", "--report", D + "old.csv"},
       1,
       {"--telemetry " + D + "old.csv and --report " + D + "old.csv are the same file"}},
      {{headless, scenario, s, "--telemetry", D + "new.csv", "--report", D + "./new.csv"},
       1,
       {"--telemetry " + D + "new.csv and --report " + D + "./new.csv are the same file"}},
      {{headless, scenario, s, "--report", D + "fifo"},
       1,
       {"--report " + D + "fifo: is a FIFO, not a regular file"}},
      {{headless, scenario, s, "--report", D + "stdout"}, 1, {"--report " + D + "stdout: is a FIFO"}},
      {{headless, scenario, s, "--telemetry", D + "outdir"},
       1,
       {"--telemetry " + D + "outdir: is a directory"}},
      {{"--screenshot", D + "outdir"}, 1, {"--screenshot " + D + "outdir: is a directory"}},
      {{headless, scenario, s, "--wav", D + "nofolder/x.wav"},
       1,
       {"the folder " + D + "nofolder does not exist"}},
      {{headless, scenario, D + "long.json", "--telemetry", D + "t.csv"},
       1,
       {"--telemetry " + D +
            "t.csv: the drive would write about 6.3 GB of telemetry (5184001 rows of 102 columns)",
        "over the limit of 4.0 GB"}},
      {{headless, scenario, s, "--report", "config/carmech/settings.json", "--no-settings"},
       1,
       {"--report config/carmech/settings.json is the same file as the settings file"}},
      {{headless, "--scene", ""}, 2, {"--scene needs a file's path, not an empty value"}},
      {{headless, scenario, ""}, 2, {"--scenario needs a file's path"}},
      {{headless, "--settings", ""}, 2, {"--settings needs a file's path"}},
      {{"--window", "16384x16384"}, 2, {"--window needs a size WxH in pixels, each side from 1 to 4096"}},
  };
  // Taken once for all cases, since no run may change anything. A case that did change a file
  // would make the cases after it fail as well, so the first failure is the one to look at.
  const auto before = snapshot(dir.path());
  const fs::path cwd = fs::current_path();
  for (const Case& c : cases) {
    // A copy, because the cases are const. The --no-settings entry is a marker of this test alone:
    // it must stand last and is removed before the run, so the program never sees it. Without
    // --settings that run falls back on the file below XDG_CONFIG_HOME.
    std::vector<std::string> args = c.args;
    // Each run keeps the folder's settings unless the case is about the user's own.
    if (args.back() == "--no-settings")
      args.pop_back();
    else if (std::find(args.begin(), args.end(), "--settings") == args.end())
      args.insert(args.end(), {"--settings", D + "settings.json"});
    std::string line;
    for (const std::string& a : args) line += " '" + a + "'";
    SCOPED_TRACE(line);
    // The program inherits this working directory, which the case with the relative path
    // config/carmech/settings.json depends on.
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    const test::ProgramRun r = test::runProgram(args, {"XDG_CONFIG_HOME=" + D + "config"});
    EXPECT_EQ(r.code, c.code) << r.output;
    for (const std::string& says : c.says) EXPECT_NE(r.output.find(says), std::string::npos) << r.output;
    // Runs that end with 2 stop at the options themselves, so only a refusal with 1 has to say
    // that nothing was run.
    if (c.code == 1) {
      EXPECT_NE(r.output.find("nothing was run"), std::string::npos) << r.output;
    }
    EXPECT_EQ(changes(before, snapshot(dir.path())), "") << "a refused run changed files";
  }
  // The working directory belongs to the whole test process, so it is put back for the tests that
  // follow.
  fs::current_path(cwd);
}

}  // namespace
}  // namespace cm
