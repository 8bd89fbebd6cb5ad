#include "engine/files/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace cm {
namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("carmech-file-io-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// Only regular files are read, and only up to the cap: a device used to be
// read until memory ran out, a FIFO to block for ever.
TEST_F(FileIo, OnlyRegularFilesOfBoundedSizeAreRead) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  fs::create_directories(path("dir"));
  // Sparse: a file just past the cap costs no disk.
  std::ofstream(path("huge")).close();
  fs::resize_file(path("huge"), files::kMaxReadBytes + 1);
  struct Case {
    std::string file;
    std::string says;
  };
  const Case cases[] = {
      {"/dev/zero", "/dev/zero: is a character device, not a regular file"},
      {path("fifo"), "is a FIFO, not a regular file"},
      {path("dir"), "is a directory, not a regular file"},
      {path("huge"), "is larger than 64 MiB"},
      {path("missing"), "cannot open (No such file or directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string text = "untouched", error;
    EXPECT_FALSE(files::readText(c.file, text, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(text, "untouched");
  }
}

TEST_F(FileIo, AByteOrderMarkIsNoPartOfTheText) {
  std::ofstream(path("bom.json")) << "\xEF\xBB\xBF{\"a\": 1}";
  std::ofstream(path("plain.json")) << "{\"a\": \"\xEF\xBB\xBF\"}";  // inside the text it stays
  std::string text, error;
  ASSERT_TRUE(files::readText(path("bom.json"), text, error)) << error;
  EXPECT_EQ(text, "{\"a\": 1}");
  ASSERT_TRUE(files::readText(path("plain.json"), text, error)) << error;
  EXPECT_EQ(text, "{\"a\": \"\xEF\xBB\xBF\"}");
}

// An atomic save replaces regular files only: a device or FIFO named as the
// output stays what it is, and a symbolic link keeps pointing at the new file.
TEST_F(FileIo, SavesReplaceRegularFilesAndWriteThroughLinks) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(files::writeAtomic(path("fifo"), "data", error));
  EXPECT_NE(error.find("is a FIFO, not a regular file; left as it is"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_fifo(path("fifo")));

  std::ofstream(path("real.json")) << "old";
  fs::create_symlink("real.json", path("link.json"));
  ASSERT_TRUE(files::writeAtomic(path("link.json"), "new", error)) << error;
  EXPECT_TRUE(fs::is_symlink(path("link.json")));
  std::string text;
  ASSERT_TRUE(files::readText(path("real.json"), text, error));
  EXPECT_EQ(text, "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3) << "no temporary left";
}

// The browser's storage keeps a file only once it is told of it: the hook
// sees every completed save and rename, after the file holds its new
// content, and nothing of a save that failed.
TEST_F(FileIo, TheAfterWriteHookSeesCompletedChangesOnly) {
  std::vector<std::string> seen;
  std::string content;
  files::setAfterWrite([&](const std::string& p) {
    seen.push_back(p);
    std::string error;
    files::readText(p, content, error);
  });
  std::string error;
  ASSERT_TRUE(files::writeAtomic(path("settings.json"), "saved", error)) << error;
  EXPECT_EQ(content, "saved");
  ASSERT_TRUE(files::renameFile(path("settings.json"), path("kept.json"), error)) << error;
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(files::writeAtomic(path("fifo"), "data", error));
  EXPECT_FALSE(files::renameFile(path("missing"), path("other"), error));
  files::setAfterWrite(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{path("settings.json"), path("kept.json")}));
}

}  // namespace
}  // namespace cm
