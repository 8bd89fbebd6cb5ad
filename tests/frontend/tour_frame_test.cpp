// A guided tour on a phone held upright, in the real program under Xvfb: the
// menu's Learn lists the tours, a tap on one opens its car on the level, and
// the tour's panel keeps clear of the controls, the cluster and the parts
// its step frames, with finger-sized buttons.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/layout_report.h"

namespace {

using cm::test::Entry;

struct TourShot {
  std::vector<Entry> layout;
  const Entry* find(const std::string& label, const std::string& kind) const {
    for (const Entry& e : layout)
      if (e.label == label && e.kind == kind) return &e;
    return nullptr;
  }
};

// The menu at 390 × 844 for `frames` frames with mouse clicks at the given frames and points.
TourShot menuWithClicks(const std::vector<std::pair<int, const Entry*>>& clicks, int frames) {
  const auto dir = std::filesystem::temp_directory_path() / ("carmech_tour_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "settings.json") << "{\"values\": {\"helpshown\": 1}}\n";
  std::string events;
  for (const auto& [frame, on] : clicks)
    events += std::string(events.empty() ? "" : ", ") + "{\"frame\": " + std::to_string(frame) +
              ", \"click\": [" + std::to_string(on->cx()) + ", " + std::to_string(on->cy()) + "]}";
  std::ofstream(dir / "events.json") << "[" << events << "]\n";
  const std::string layout = (dir / "layout.json").string();
  const std::string cmd = std::string(XVFB_RUN) + " -a -s '-screen 0 390x844x24' " + CARMECH_PROGRAM +
                          " --quality 0 --window 390x844 --screenshot " + (dir / "shot.png").string() +
                          " --screenshot-frames " + std::to_string(frames) + " --ui-layout " + layout +
                          " --events " + (dir / "events.json").string() + " --settings " +
                          (dir / "settings.json").string() + " > " + (dir / "log.txt").string() + " 2>&1";
  TourShot shot;
  if (std::system(cmd.c_str()) == 0) shot.layout = cm::test::readLayout(layout);
  std::filesystem::remove_all(dir);
  return shot;
}

bool overlaps(const Entry& a, const Entry& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(TourFrame, OnAPhoneUprightTheTourPanelKeepsClearOfControlsClusterAndFramedParts) {
  const TourShot menu = menuWithClicks({}, 10);
  const Entry* learn = menu.find("Learn", "button");
  ASSERT_NE(learn, nullptr) << "the menu offers the tours";
  const TourShot list = menuWithClicks({{10, learn}}, 20);
  const Entry* clutch = list.find("The clutch", "button");
  ASSERT_NE(clutch, nullptr) << "the list names the clutch tour";

  const TourShot tour = menuWithClicks({{10, learn}, {20, clutch}}, 90);
  ASSERT_NE(tour.find("Gear up", "button"), nullptr) << "the tour opened the level";
  const Entry* panel = tour.find("tour", "window");
  ASSERT_NE(panel, nullptr);
  EXPECT_GE(panel->x, 0);
  EXPECT_LE(panel->x + panel->w, 390);
  EXPECT_GE(panel->w, 300) << "the caption has room to be read";
  for (const char* label : {"Back", "Next", "Leave"}) {
    const Entry* b = tour.find(label, "button");
    ASSERT_NE(b, nullptr) << label;
    EXPECT_GE(b->w, 44) << label;
    EXPECT_GE(b->h, 44) << label;
  }
  // The scene's controls, the cluster's dials and the banner.
  for (const Entry& e : tour.layout) {
    const bool scenes = e.kind == "button" || e.kind == "hold" || e.kind == "slider" || e.kind == "dial" ||
                        e.kind == "banner";
    const bool tours = e.label == "Back" || e.label == "Next" || e.label == "Leave";
    if (scenes && !tours) {
      EXPECT_FALSE(overlaps(*panel, e)) << "the panel covers " << e.label;
    }
  }
  const Entry* framed = tour.find("framed parts", "tour-frame");
  ASSERT_NE(framed, nullptr);
  EXPECT_FALSE(overlaps(*panel, *framed)) << "the panel covers the parts the step shows";
}

}  // namespace
