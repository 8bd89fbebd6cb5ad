// The main menu on the shipped menu scene: car choice and the stored
// "selectedcar", the display views, quality levels scaled from the first-start
// resolution, and play loading the level while the needle turns.
#include "app/mainmenuescript.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ads/local_adverts.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "support/app_flow.h"

namespace cm {
namespace {

constexpr float kDt = 0.125f;

// Whether the log holds a line that reads as `value`.
bool logged(Log& log, float value) {
  for (const LogEntry& e : log.entries())
    if (e.message.find_first_not_of("-0123456789.e") == std::string::npos && std::stof(e.message) == value)
      return true;
  return false;
}

class MainMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    app.h.engine.screen().setResolution(1280, 720, false);
    // Frames of 1/8 s keep game time exact, so the strict time tests can be checked at their edges.
    app.open(0, kDt);
    menu = &app.on<mainmenuescript>("menu");
  }
  test::AppFlow app;
  mainmenuescript* menu = nullptr;
};

TEST_F(MainMenu, FirstStartRecordsTheResolutionOnceAndEveryStartChoosesCarOne) {
  EXPECT_EQ(app.settings().getInt("screenw"), 1280);
  EXPECT_EQ(app.settings().getInt("screenh"), 720);
  EXPECT_EQ(app.settings().getInt("selectedcar", -1), 0);

  // Car 2 chosen and the resolution scaled; the next menu start keeps the
  // first-start resolution and goes back to car 1.
  app.click("car2button");
  app.click("quality0");
  app.h.seconds(1.2f);
  EXPECT_EQ(app.h.engine.screen().width, 768);
  app.open(0);
  EXPECT_EQ(app.settings().getInt("screenw"), 1280);
  EXPECT_EQ(app.settings().getInt("screenh"), 720);
  EXPECT_EQ(app.settings().getInt("selectedcar"), 0);
  EXPECT_EQ(app.on<mainmenuescript>("menu").selectedcar, 1);
  EXPECT_EQ(app.h.errors(), 0) << app.h.allLog();
}

TEST_F(MainMenu, StartsBothAdvertServicesAndRequestsTheBanner) {
  LocalAdvertServices& ads = app.h.engine.localAdverts();
  EXPECT_TRUE(ads.primaryInitialized());
  EXPECT_EQ(ads.gameId(), menu->gameId);
  EXPECT_FALSE(menu->gameId.empty());
  EXPECT_EQ(ads.testMode(), menu->testMode);
  EXPECT_EQ(ads.banner().loadRequests(), 1);
  // Without an advert network, outside test mode, the banner fails to load.
  app.h.seconds(1);
  EXPECT_FALSE(ads.banner().onScreen());
  EXPECT_EQ(ads.shownCount("banner"), 0);
  // A device registered for test adverts gets the placeholder banner.
  ads.testDevice = true;
  app.open(0, kDt);
  app.h.seconds(1);
  EXPECT_TRUE(ads.banner().onScreen());
  EXPECT_EQ(ads.shownCount("banner"), 1);
}

TEST_F(MainMenu, CarChoiceShowsCarOnesDisplayAndStoresTheTemplateIndex) {
  struct Step {
    const char* button;
    int field, stored;
    bool car1Shown;
  };
  const std::vector<Step> steps = {{"car2button", 2, 1, false},
                                   {"car2button", 2, 1, false},
                                   {"car1button", 1, 0, true},
                                   {"car2button", 2, 1, false}};
  for (const Step& s : steps) {
    app.click(s.button);
    EXPECT_EQ(menu->selectedcar, s.field) << s.button;
    EXPECT_EQ(app.settings().getInt("selectedcar"), s.stored) << s.button;
    EXPECT_EQ(app.shown("car1pos"), s.car1Shown) << s.button;
    EXPECT_TRUE(app.shown("car2pos"));  // the menu never switches car 2's display
  }
}

TEST_F(MainMenu, BodyViewCyclesOnlyTheChosenCarsDisplay) {
  // Presses on car 1 give states 2, 3, 1: transparent, none, opaque.
  struct View {
    int state;
    bool opaque, transparent;
  };
  const std::vector<View> views = {{2, false, true}, {3, false, false}, {1, true, false}};
  app.click("car2button");
  app.click("viewbutton");  // car 2 to state 2
  app.click("car1button");
  for (const View& v : views) {
    app.click("viewbutton");
    EXPECT_EQ(menu->car1stste, v.state);
    EXPECT_EQ(app.shown("car1op"), v.opaque) << v.state;
    EXPECT_EQ(app.shown("car1trans"), v.transparent) << v.state;
  }
  EXPECT_EQ(menu->car2state, 2);
  EXPECT_FALSE(app.shown("car2op"));
  EXPECT_TRUE(app.shown("car2trans"));

  // A state beyond the cycle starts it again; a car number out of range changes nothing.
  menu->car1stste = 7;
  app.click("viewbutton");
  EXPECT_EQ(menu->car1stste, 1);
  menu->selectedcar = 3;
  app.click("viewbutton");
  EXPECT_EQ(menu->car1stste, 1);
  EXPECT_EQ(menu->car2state, 2);
}

TEST_F(MainMenu, QualityLevelScalesTheFirstStartResolution) {
  struct Case {
    int level, width, height, engineLevel;
  };
  // 0.6, 0.8, 1.0 and 1.2 of 1280 x 720; the engine keeps its level within its three levels.
  const std::vector<Case> cases = {{0, 768, 432, 0}, {1, 1024, 576, 1}, {2, 1280, 720, 2}, {3, 1536, 864, 2}};
  for (const Case& c : cases) {
    menu->setquality(c.level);
    app.h.seconds(1.2f);
    const Screen& screen = app.h.engine.screen();
    EXPECT_EQ(screen.width, c.width) << c.level;
    EXPECT_EQ(screen.height, c.height) << c.level;
    EXPECT_TRUE(screen.fullScreen);
    EXPECT_EQ(screen.qualityLevel, c.engineLevel);
  }
}

TEST_F(MainMenu, QualityChangeAppliesAfterHalfASecondAndTheOverlayHidesHalfASecondLater) {
  Screen& screen = app.h.engine.screen();
  app.click("quality1");
  EXPECT_TRUE(app.shown("qualityoverlay"));
  // A second choice within half a second replaces the first and restarts the wait.
  app.h.frames(3, kDt);
  app.click("quality0");
  app.h.frames(4, kDt);  // exactly 0.5 s later: the test is strict
  EXPECT_EQ(screen.width, 1280);
  app.h.frames(1, kDt);
  EXPECT_EQ(screen.width, 768);
  EXPECT_EQ(screen.qualityLevel, 0);
  EXPECT_TRUE(app.shown("qualityoverlay"));
  app.h.frames(4, kDt);
  EXPECT_TRUE(app.shown("qualityoverlay"));
  app.h.frames(1, kDt);
  EXPECT_FALSE(app.shown("qualityoverlay"));
  // Applied once: a later change of the resolution is left alone.
  screen.setResolution(640, 480, false);
  app.h.frames(10, kDt);
  EXPECT_EQ(screen.width, 640);
}

TEST_F(MainMenu, PlayLoadsTheLevelWhileTheNeedleTurns) {
  app.click("playbutton");
  EXPECT_TRUE(app.shown("loadingobjects"));
  EXPECT_FALSE(app.shown("menuobjects"));
  ASSERT_TRUE(menu->loading);
  SceneObject& needle = app.object("needle");
  std::vector<float> seen;
  while (app.h.engine.sceneLoading().activeSceneIndex() != 1 && seen.size() < 30) {
    const float progress = menu->loadingOperation->progress;
    app.h.log().clear();
    app.h.frames(1);
    if (app.h.engine.sceneLoading().activeSceneIndex() == 1) break;
    seen.push_back(progress);
    EXPECT_LT(angleBetween(needle.node().rotation(), Quat::euler(0, 0, -250.0f * progress)), 0.01f)
        << progress;
    EXPECT_TRUE(logged(app.h.log(), -2.5f * progress)) << progress;
  }
  ASSERT_EQ(app.h.engine.sceneLoading().activeSceneIndex(), 1);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), 0.0f);
  EXPECT_GT(seen.back(), seen.front());
}

}  // namespace
}  // namespace cm
