// What the fuzz targets share: the input as a file, since the loaders read
// files and templates name files beside them. The file goes in a private
// scratch folder laid out like the content folder ("scenes" beside "cars",
// the latter the shipped car templates), so the shipped scenes' template
// references resolve when they seed a run.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace cm::fuzz {

namespace fs = std::filesystem;

inline const fs::path& scratch() {
  // Never destroyed, so that the clean-up at exit still finds it.
  static const fs::path* dir = [] {
    auto* d = new fs::path(fs::temp_directory_path() / ("carmech-fuzz-" + std::to_string(::getpid())));
    fs::create_directories(*d / "scenes");
    std::error_code ec;
    fs::create_directory_symlink(CARMECH_CONTENT_DIR "/cars", *d / "cars", ec);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(scratch(), ignored);
    });
    return d;
  }();
  return *dir;
}

// Writes the input as scenes/`name`, the scenes folder emptied first; returns its path.
inline std::string inputFile(const uint8_t* data, size_t size, const char* name) {
  const fs::path scenes = scratch() / "scenes";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(scenes, ec)) fs::remove_all(e.path(), ec);
  const std::string path = (scenes / name).string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

// A failed property: abort, so that the fuzzer keeps the input that shows it.
inline void check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace cm::fuzz
