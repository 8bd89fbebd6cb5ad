#include "engine/files/settings_file.h"

#include <gtest/gtest.h>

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
    dir_ = fs::temp_directory_path() / ("carmech-settings-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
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
  const char* corrupt[] = {"{\"values\": {\"screenw\": 12", "[1, 2]", "{\"values\": {\"a\": 1.5}}", ""};
  int n = 0;
  for (const char* text : corrupt) {
    SCOPED_TRACE(text);
    fs::create_directories(fs::path(path_).parent_path());
    std::ofstream(path_) << text;
    Log log;
    FileSettings s(path_, log);
    ++n;
    EXPECT_FALSE(s.hasKey("screenw"));
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_EQ(log.countContaining("corrupt"), 1);
    std::string aside = path_ + ".corrupt-" + std::to_string(n);
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(read(aside), text);
    s.setInt("screenw", 800);
    s.save();
    Log log2;
    EXPECT_EQ(FileSettings(path_, log2).getInt("screenw", 0), 800);
  }
}

TEST_F(SettingsFileTest, AnUnreadableFileIsKeptAsideNotOverwritten) {
  fs::create_directories(fs::path(path_) / "inside");  // a directory where the file should be
  Log log;
  FileSettings s(path_, log);
  EXPECT_EQ(log.countContaining("cannot be read"), 1);
  EXPECT_TRUE(fs::is_directory(path_ + ".corrupt-1/inside"));
  s.setInt("selectedcar", 1);
  s.save();
  Log log2;
  EXPECT_EQ(FileSettings(path_, log2).getInt("selectedcar", 0), 1);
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
  for (const auto& e : fs::directory_iterator(fs::path(path_).parent_path()))
    EXPECT_TRUE(e.path().filename() == "settings.json" || e.path().filename() == "settings.json.tmp-1")
        << e.path();
  Log log2;
  EXPECT_EQ(FileSettings(path_, log2).getInt("selectedcar", -1), 1);
  EXPECT_EQ(log2.count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace cm
