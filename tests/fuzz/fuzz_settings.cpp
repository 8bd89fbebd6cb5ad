// Settings files: whatever is on disk, loading gives defaults or the file's
// integers, a bad file is kept aside unchanged, and a save reads back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/files/settings_file.h"
#include "fuzz/fuzz_input.h"

namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = cm::fuzz::inputFile(data, size, "settings.json");
  const std::string original(reinterpret_cast<const char*>(data), size);
  cm::Log log;
  {
    cm::FileSettings s(path, log);
    const bool refused = log.count(cm::LogLevel::Error) > 0;
    // A refused file is kept, byte for byte, beside the path.
    if (refused) cm::fuzz::check(contents(path + ".corrupt-1") == original);
    s.setInt("selectedcar", s.getInt("selectedcar", 0) == 7 ? 8 : 7);
  }
  cm::Log again;
  cm::FileSettings reread(path, again);
  cm::fuzz::check(again.count(cm::LogLevel::Error) == 0);
  cm::fuzz::check(reread.getInt("selectedcar", 0) == 7 || reread.getInt("selectedcar", 0) == 8);
  return 0;
}
