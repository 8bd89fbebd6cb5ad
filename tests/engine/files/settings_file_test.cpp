/*
 * Checks how FileSettings loads and saves its JSON file: values that outlive an engine, damaged
 * files put aside, paths it must leave alone, folders it cannot create and temporaries of dead
 * processes. The fixture gives each test its own place under the system's temporary folder. Tests
 * plant files there before building a FileSettings, because construction already reads the path
 * and reports problems to the Log it is given. Results are judged from the files on disk and from
 * message counts, in some tests only after a block ends, since destruction saves too.
 */
#include "engine/files/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/engine.h"

namespace cm {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test programs running side by side out of each
    // other's folders.
    dir_ = fs::temp_directory_path() / ("carmech-settings-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    // Only the path is formed here; a test that plants a file must create the "carmech" folder
    // first, while the others rely on the save to create it.
    path_ = (dir_ / "carmech" / "settings.json").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string read(const std::string& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(SettingsFileTest, ValuesSurviveARestartOfTheEngine) {
  {
    Engine engine;
    engine.setSettings(std::make_unique<FileSettings>(path_, engine.log()));
    EXPECT_FALSE(engine.settings().hasKey("selectedcar"));
    engine.settings().setInt("selectedcar", 1);
    engine.settings().setInt("screenw", 1920);
  }  // shutting down saves
  Engine again;
  again.setSettings(std::make_unique<FileSettings>(path_, again.log()));
  EXPECT_TRUE(again.settings().hasKey("selectedcar"));
  EXPECT_EQ(again.settings().getInt("selectedcar", 0), 1);
  EXPECT_EQ(again.settings().getInt("screenw", 0), 1920);
  EXPECT_EQ(again.log().count(LogLevel::Error), 0);
}

TEST_F(SettingsFileTest, CorruptFilesAreKeptAsideAndDefaultsUsed) {
  // In turn: JSON cut off in the middle, an array where an object belongs, a value that is no
  // integer, and an empty file.
  const char* corrupt[] = {"{\"values\": {\"screenw\": 12", "[1, 2]", "{\"values\": {\"a\": 1.5}}", ""};
  int n = 0;
  for (const char* text : corrupt) {
    SCOPED_TRACE(text);
    fs::create_directories(fs::path(path_).parent_path());
    std::ofstream(path_) << text;
    Log log;
    FileSettings s(path_, log);
    // Earlier asides stay in the folder through the loop, so the four texts end up in .corrupt-1
    // to .corrupt-4.
    ++n;
    EXPECT_FALSE(s.hasKey("screenw"));
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_EQ(log.countContaining("corrupt"), 1);
    std::string aside = path_ + ".corrupt-" + std::to_string(n);
    // Existence is checked apart from the content because read() returns an empty string for a
    // missing file too, which would match the empty fourth text.
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(read(aside), text);
    s.setInt("screenw", 800);
    s.save();
    Log log2;
    EXPECT_EQ(FileSettings(path_, log2).getInt("screenw", 0), 800);
  }
}

// Something that is not a regular file is none of the program's to move or
// replace: a directory used to be moved aside with its contents, and
// /dev/null would have been renamed when run as root.
TEST_F(SettingsFileTest, WhatIsNoRegularFileIsLeftAloneAndValuesStayInMemory) {
  fs::create_directories(dir_);
  const std::string folder = (dir_ / "folder").string(), fifo = (dir_ / "fifo").string();
  fs::create_directories(folder + "/inside");
  // Opening a FIFO for reading blocks until a writer comes, so a load that opened it before
  // checking its kind would hang here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& where : {folder, fifo, std::string("/dev/null")}) {
    SCOPED_TRACE(where);
    Log log;
    {
      FileSettings s(where, log);
      EXPECT_EQ(log.countContaining("not a regular file; using defaults and leaving it alone"), 1);
      s.setInt("selectedcar", 1);
      EXPECT_EQ(s.getInt("selectedcar", 0), 1);
      s.save();
    }
    EXPECT_EQ(log.count(LogLevel::Error), 1) << "saving stays quiet";
    EXPECT_FALSE(fs::exists(where + ".corrupt-1"));
  }
  EXPECT_TRUE(fs::is_directory(folder + "/inside"));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(SettingsFileTest, KeepAsidesNeverOverwriteEarlierOnesHoweverManyThereAre) {
  fs::create_directories(fs::path(path_).parent_path());
  // Each file holds its own number, so an overwritten one would show; with 1 to 999 taken, the
  // next free name is .corrupt-1000.
  for (int n = 1; n <= 999; ++n) std::ofstream(path_ + ".corrupt-" + std::to_string(n)) << n;
  std::ofstream(path_) << "{broken";
  Log log;
  FileSettings s(path_, log);
  EXPECT_EQ(read(path_ + ".corrupt-999"), "999");
  EXPECT_EQ(read(path_ + ".corrupt-1000"), "{broken");
  EXPECT_EQ(log.countContaining("kept it as " + path_ + ".corrupt-1000"), 1);
}

TEST_F(SettingsFileTest, AFolderThatCannotBeCreatedIsReportedWithTheReason) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "carmech") << "a file where the folder should be";
  Log log;
  {
    FileSettings s(path_, log);
    // There is no call to save(): the failure counted below comes from the save at the end of this
    // block.
    s.setInt("selectedcar", 1);
  }
  EXPECT_EQ(log.countContaining("cannot create the directory ("), 1);
  EXPECT_EQ(log.countContaining("cannot save settings to " + path_ + ": " + (dir_ / "carmech").string()), 1);
}

// A save cut short by a kill leaves its temporary behind; the next save
// removes those of processes that are gone and keeps those of live ones.
TEST_F(SettingsFileTest, TheNextSaveRemovesTemporariesOfProcessesThatAreGone) {
  // The child exits at once and is reaped, which leaves a process id that no longer belongs to a
  // running process.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  fs::create_directories(fs::path(path_).parent_path());
  const std::string stale = path_ + ".tmp-" + std::to_string(gone);
  // The parent of the test is a process other than this one that is still running.
  const std::string live = path_ + ".tmp-" + std::to_string(::getppid());
  const std::string other = path_ + ".tmp-backup";
  for (const std::string& t : {stale, live, other}) std::ofstream(t) << "{\"values\": {\"sel";
  Log log;
  FileSettings s(path_, log);
  s.setInt("selectedcar", 1);
  s.save();
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(other)) << "not one of ours";
  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(SettingsFileTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryBehind) {
  Log log;
  FileSettings s(path_, log);
  s.setInt("selectedcar", 0);
  s.save();
  // A stale temporary from an interrupted save must not be taken for the settings.
  std::ofstream(path_ + ".tmp-1") << "{\"values\": {\"sel";
  s.setInt("selectedcar", 1);
  s.save();
  // The temporary named for process 1 may stay, as that process runs for as long as the system
  // does; any other extra name fails.
  for (const auto& e : fs::directory_iterator(fs::path(path_).parent_path()))
    EXPECT_TRUE(e.path().filename() == "settings.json" || e.path().filename() == "settings.json.tmp-1")
        << e.path();
  Log log2;
  EXPECT_EQ(FileSettings(path_, log2).getInt("selectedcar", -1), 1);
  EXPECT_EQ(log2.count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace cm
