// Display settings: resolution, full-screen flag and graphics quality level.
#pragma once

#include <string>
#include <vector>

namespace cm {

// A rectangle of the screen as fractions of its width and height, from the top left.
struct ScreenArea {
  float left = 0, top = 0, right = 1, bottom = 1;
};

struct Screen {
  int width = 1280;
  int height = 720;
  bool fullScreen = false;
  int qualityLevel = 2;
  // The display is worked by fingers alone (a phone or tablet): set by the host.
  bool touchOnly = false;
  std::vector<std::string> qualityNames = {"Low", "Medium", "High"};
  // The part of the screen the 3D view is seen through, clear of the
  // controls, instruments and banner that the front end draws over it (it
  // sets this every frame). Cameras that frame the mechanism fit it into
  // this rectangle; without a front end it is the whole screen.
  ScreenArea freeView;
  // The 3D view's width over its height as the front end draws it; 0 until
  // a front end says, and then the resolution's.
  float viewAspect = 0;

  float aspect() const {
    if (viewAspect > 0) return viewAspect;
    return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  }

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
