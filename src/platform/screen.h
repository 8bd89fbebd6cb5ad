// Display settings: resolution, full-screen flag and graphics quality level.
#pragma once

#include <string>
#include <vector>

namespace cm {

// Holds display values for callers to read and set; the setters only store them, with the quality
// level clamped to an index into qualityNames.
struct Screen {
  int width = 1280;
  int height = 720;
  bool fullScreen = false;
  int qualityLevel = 2;
  std::vector<std::string> qualityNames = {"Low", "Medium", "High"};

  void setResolution(int w, int h, bool full) {
    width = w;
    height = h;
    fullScreen = full;
  }
  void setQualityLevel(int level) {
    // With three names, -1 becomes 0 and 7 becomes 2.
    if (level < 0) level = 0;
    if (level >= static_cast<int>(qualityNames.size())) level = static_cast<int>(qualityNames.size()) - 1;
    qualityLevel = level;
  }
};

}  // namespace cm
