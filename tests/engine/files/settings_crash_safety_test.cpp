// Saving settings must never leave a torn or missing file: a save writes a
// temporary file beside the settings and renames it over them, and a save that
// cannot finish leaves the old file and no temporary behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/files/file_io.h"
#include "engine/files/settings_file.h"
#include "support/temp_dir.h"

namespace cm {
namespace {

namespace fs = std::filesystem;

class SettingsCrashSafety : public ::testing::Test {
 protected:
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Everything in the settings' folder but the settings file itself.
  std::vector<std::string> strays() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path() != path_) out.push_back(e.path().filename().string());
    return out;
  }

  test::TempDir dir{"carmech-settings-crash"};
  std::string path_ = dir.file("settings.json");
};

// A reader holding the old file (here through a second link to it) still sees
// it whole after the save: the save made a new file instead of rewriting the old one.
TEST_F(SettingsCrashSafety, ASaveReplacesTheFileInsteadOfRewritingIt) {
  Log log;
  FileSettings s(path_, log);
  s.setInt("selectedcar", 0);
  s.save();
  const std::string before = read(path_);
  const fs::path held = dir.file("held");
  fs::create_hard_link(path_, held);
  s.setInt("selectedcar", 1);
  s.save();
  EXPECT_EQ(read(held), before);
  fs::remove(held);
  Log again;
  EXPECT_EQ(FileSettings(path_, again).getInt("selectedcar", -1), 1);
  EXPECT_TRUE(strays().empty());
  EXPECT_EQ(log.count(LogLevel::Error) + again.count(LogLevel::Error), 0);
}

// The rename that ends a save fails (as it may on a full or failing disk): the
// save reports it, removes its temporary file, leaves the old file whole and
// keeps the values for a later save.
TEST_F(SettingsCrashSafety, ASaveWhoseRenameFailsRemovesItsTemporaryFile) {
  Log log;
  FileSettings s(path_, log);
  s.setInt("selectedcar", 0);
  s.save();
  const std::string before = read(path_);
  s.setInt("selectedcar", 1);
  {
    auto* rename = files::renameForWrite;
    files::renameForWrite = [](const char*, const char*) {
      errno = EIO;
      return -1;
    };
    s.save();
    files::renameForWrite = rename;
  }
  EXPECT_EQ(log.countContaining("cannot save settings to " + path_), 1);
  EXPECT_EQ(strays(), std::vector<std::string>{});
  EXPECT_EQ(read(path_), before);

  s.save();
  Log again;
  EXPECT_EQ(FileSettings(path_, again).getInt("selectedcar", -1), 1);
}

// A process saving in a loop, killed at random moments: after every kill the
// file reads as valid settings, every value from one and the same save, and
// no finished save is lost.
TEST_F(SettingsCrashSafety, KillingASavingProcessNeverLeavesATornFile) {
  constexpr int kKeys = 400;  // a file of some kilobytes, so that a write takes a while
  auto key = [](int k) { return "key" + std::to_string(k); };
  {
    Log log;
    FileSettings first(path_, log);
    for (int k = 0; k < kKeys; ++k) first.setInt(key(k), 0);
  }
  std::mt19937 random(7);
  std::uniform_int_distribution<int> lifeUs(0, 20000);
  int last = 0;
  for (int kill = 0; kill < 40; ++kill) {
    SCOPED_TRACE(kill);
    int saving[2];
    ASSERT_EQ(::pipe(saving), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log log;
      FileSettings s(path_, log);
      for (int round = s.getInt(key(0), 0) + 1;; ++round) {
        for (int k = 0; k < kKeys; ++k) s.setInt(key(k), round);
        s.save();
        if (saving[1] >= 0 && ::write(saving[1], "s", 1) == 1) {
          ::close(saving[1]);  // told the parent that a save has finished
          saving[1] = -1;
        }
      }
    }
    ::close(saving[1]);
    char byte = 0;
    const bool saved = ::read(saving[0], &byte, 1) == 1;
    ::close(saving[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(lifeUs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(saved) << "the child died before its first save";
    ASSERT_TRUE(WIFSIGNALED(status));

    Log log;
    FileSettings s(path_, log);
    ASSERT_EQ(log.count(LogLevel::Error), 0) << log.entries().front().message;
    const int now = s.getInt(key(0), -1);
    EXPECT_GT(now, last);
    for (int k = 0; k < kKeys; ++k) ASSERT_EQ(s.getInt(key(k), -1), now) << key(k);
    last = now;
  }
}

// Two processes that read the settings, then save one key each at the same
// moment: the file keeps both changes, round after round.
TEST_F(SettingsCrashSafety, TwoProcessesSavingAtOnceKeepBothChanges) {
  for (int round = 1; round <= 20; ++round) {
    SCOPED_TRACE(round);
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    pid_t savers[2];
    for (int k = 0; k < 2; ++k) {
      savers[k] = ::fork();
      ASSERT_GE(savers[k], 0);
      if (savers[k] == 0) {
        ::close(go[1]);
        Log log;
        FileSettings s(path_, log);
        s.setInt(k ? "b" : "a", round);
        char byte = 0;
        const bool told = ::write(ready[1], "r", 1) == 1;
        ::read(go[0], &byte, 1);  // returns once the parent closes its end: both save at once
        ::_exit(told && s.save() ? 0 : 1);
      }
    }
    char byte = 0;
    for (int k = 0; k < 2; ++k) ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(go[1]);
    for (pid_t saver : savers) {
      int status = 0;
      ASSERT_EQ(::waitpid(saver, &status, 0), saver);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int fd : {ready[0], ready[1], go[0]}) ::close(fd);
    Log log;
    FileSettings s(path_, log);
    EXPECT_EQ(s.getInt("a", -1), round);
    EXPECT_EQ(s.getInt("b", -1), round);
  }
  EXPECT_TRUE(strays().empty());
}

}  // namespace
}  // namespace cm
