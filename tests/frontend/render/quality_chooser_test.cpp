// The quality that follows the frame time: two seconds of drawn frames, their
// median against 33 ms and 12 ms, down for good once it went down.
#include "frontend/render/quality_chooser.h"

#include <gtest/gtest.h>

#include <vector>

namespace cm::frontend {
namespace {

// Feeds `seconds` of frames of `frameSeconds` each, every tenth of them a
// stall five times as long (which a median ignores); the level after them.
int run(QualityChooser& chooser, int level, float frameSeconds, float seconds) {
  int i = 0;
  for (float t = 0; t < seconds; ++i) {
    const float frame = i % 10 == 9 ? 5 * frameSeconds : frameSeconds;
    level = chooser.frame(frame, level, 3);
    t += frame;
  }
  return level;
}

TEST(QualityChooser, StepsByTheMedianOfTwoSecondsAndNeverBackUpAfterAStepDown) {
  struct Step {
    float frameSeconds, seconds;
    int level;  // after them
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"fast frames climb a level each two seconds, to the top",
       {{0.008f, 1.5f, 1}, {0.008f, 1.0f, 2}, {0.008f, 4.0f, 2}}},
      {"frames between 12 and 33 ms keep the level", {{0.020f, 6, 1}}},
      {"slow frames go down, and fast ones do not bring it back",
       {{0.040f, 2.1f, 0}, {0.040f, 4, 0}, {0.005f, 6, 0}}},
      {"up, then down once the frames slow, then it stays", {{0.010f, 2.1f, 2}, {0.050f, 2.1f, 1}, {0.010f, 6, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QualityChooser chooser;
    int level = QualityChooser::kStartLevel;
    for (const Step& s : c.steps) {
      level = run(chooser, level, s.frameSeconds, s.seconds);
      EXPECT_EQ(level, s.level) << s.frameSeconds << " s frames";
    }
  }
}

}  // namespace
}  // namespace cm::frontend
