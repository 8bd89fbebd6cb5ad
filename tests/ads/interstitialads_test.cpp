// The interstitial schedule over the local advert services: the fallback
// video placement until the primary service reports a loaded interstitial,
// retries every ten seconds when nothing is ready, and game time (time scale
// included) as its clock. The services serve placeholders in test mode only:
// outside it, as on a device without an advert network, every load fails.
#include "ads/interstitialads.h"

#include <gtest/gtest.h>

#include "engine/ads/local_adverts.h"
#include "support/headless.h"

namespace cm {
namespace {

constexpr float kDt = 0.125f;  // exact in binary, so due times fall on frames

struct Schedule {
  explicit Schedule(float adsdelay, int interLoadFrames = 2, bool testMode = true) {
    ads.inter().loadFrames = interLoadFrames;
    SceneObject& o = h.staged("adverts");
    ads_ = &o.addComponent<interstitialads>();
    ads_->adsdelay = adsdelay;
    ads_->gameId = "1000001";
    ads_->testMode = testMode;
    AdvertReports& reports = o.addComponent<AdvertReports>();
    reports.placement = "inter";
    reports.onLoaded = {o, "interstitialads", "primaryadloaded"};
    reports.onFailedToLoad = {o, "interstitialads", "primaryadnotloaded"};
    h.build();
  }
  interstitialads& component() { return *ads_; }
  float now() { return h.engine.time().time; }
  // Frames as a player sees them who closes every full-screen advert at once
  // (while one shows, the game stands still).
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      h.frames(1, kDt);
      ads.closeFullScreen();
    }
  }
  void seconds(float gameSeconds) {
    const float end = now() + gameSeconds;
    while (now() < end) frames(1);
  }

  test::Headless h;
  LocalAdvertServices& ads = h.engine.localAdverts();

 private:
  interstitialads* ads_ = nullptr;
};

TEST(InterstitialAds, FallbackShowsUntilThePrimaryReportsALoadedInterstitial) {
  Schedule s(2.0f);
  s.ads.videoFillFrames = 1;
  s.frames(1);  // start: first attempt due after 0.1 s
  EXPECT_TRUE(s.component().showfallback);
  s.frames(1);  // t = 0.25: fallback path, which also requests an interstitial
  EXPECT_EQ(s.ads.shownCount(LocalAdvertServices::kDefaultPlacement), 1);
  EXPECT_EQ(s.ads.inter().loadRequests(), 1);
  EXPECT_FLOAT_EQ(s.component().waittime, 2.25f);
  s.frames(2);  // the load report arrives
  EXPECT_FALSE(s.component().showfallback);
  // From now on the primary interstitial, every adsdelay, requesting nothing.
  s.seconds(2.0f);
  EXPECT_EQ(s.ads.shownCount("inter"), 1);
  EXPECT_EQ(s.ads.shownCount(LocalAdvertServices::kDefaultPlacement), 1);
  EXPECT_EQ(s.ads.inter().loadRequests(), 1);
  // A failed load turns back to the fallback path at the next attempt.
  s.ads.inter().fill = false;
  s.component().loadinter();
  s.frames(3);
  EXPECT_TRUE(s.component().showfallback);
  s.seconds(2.0f);
  EXPECT_EQ(s.ads.shownCount(LocalAdvertServices::kDefaultPlacement), 2);
  EXPECT_EQ(s.h.errors(), 0) << s.h.allLog();
}

// Counts the hooks that move a game: frames and physics steps.
struct Mover : Component {
  int frames = 0, steps = 0;
  void onFrame() override { ++frames; }
  void onPhysicsStep() override { ++steps; }
};

// While a full-screen advert has the screen (or the host's page is hidden) the
// game is suspended: its clocks stand, nothing runs, and afterwards it goes on
// from where it stood, the schedule's next attempt as far off as it was.
TEST(InterstitialAds, AFullScreenAdvertSuspendsTheGameUntilItCloses) {
  Schedule s(60.0f);
  s.ads.videoFillFrames = 1;
  Mover& mover = s.h.object("mover").addComponent<Mover>();
  s.h.frames(2, kDt);  // the video shows at 0.25 s
  ASSERT_NE(s.ads.fullScreen(), nullptr);
  for (bool byHost : {false, true}) {
    SCOPED_TRACE(byHost ? "page hidden" : "advert shown");
    if (byHost) s.h.engine.setHostSuspended(true);
    EXPECT_TRUE(s.h.engine.suspended());
    const Time before = s.h.engine.time();
    const int frames = mover.frames, steps = mover.steps;
    s.h.frames(40, kDt);
    const Time& during = s.h.engine.time();
    EXPECT_EQ(during.time, before.time);
    EXPECT_EQ(during.unscaledTime, before.unscaledTime);
    EXPECT_EQ(during.fixedTime, before.fixedTime);
    EXPECT_EQ(during.deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(during.realtimeSinceStartup, before.realtimeSinceStartup + 40 * kDt);
    EXPECT_EQ(mover.frames, frames);
    EXPECT_EQ(mover.steps, steps);
    if (byHost)
      s.h.engine.setHostSuspended(false);
    else
      s.ads.closeFullScreen();
    EXPECT_FALSE(s.h.engine.suspended());
    s.h.frames(1, kDt);
    EXPECT_FLOAT_EQ(s.h.engine.time().time, before.time + kDt) << "one frame on, not the time away";
    EXPECT_EQ(mover.frames, frames + 1);
    EXPECT_GT(mover.steps, steps);
  }
  EXPECT_FLOAT_EQ(s.component().waittime, 60.25f);
}

TEST(InterstitialAds, ALoadReportBeforeTheFirstAttemptShowsThePrimaryAtOnce) {
  Schedule s(3.0f, 1);
  s.ads.initialize([] {});
  s.ads.inter().load();  // reported in the first frame, before the attempt at 0.1 s
  s.frames(1);
  EXPECT_FALSE(s.component().showfallback);
  s.frames(1);
  EXPECT_EQ(s.ads.shownCount("inter"), 1);
  EXPECT_TRUE(s.ads.shown().back().service == "primary");
  EXPECT_FLOAT_EQ(s.component().waittime, 0.25f + 3.0f);
}

// Showing an advert uses it up: later attempts show nothing until a new one has loaded.
TEST(InterstitialAds, AShownAdvertIsUsedUp) {
  {
    SCOPED_TRACE("primary interstitial");
    Schedule s(1.0f, 1);
    s.ads.initialize([] {});
    s.ads.inter().load();
    s.seconds(5.0f);  // attempts at 0.25, 1.25, ... 4.25 s
    EXPECT_EQ(s.ads.shownCount("inter"), 1);
    EXPECT_FALSE(s.ads.inter().isLoaded());
    s.component().loadinter();
    s.seconds(1.0f);
    EXPECT_EQ(s.ads.shownCount("inter"), 2);
  }
  {
    SCOPED_TRACE("fallback video");
    Schedule s(1.0f);
    s.ads.videoFillFrames = 1;
    s.ads.inter().fill = false;  // stays on the fallback path
    s.frames(2);
    ASSERT_EQ(s.ads.shownCount(LocalAdvertServices::kDefaultPlacement), 1);
    s.ads.videoFill = false;  // no further video comes
    s.seconds(5.0f);
    EXPECT_EQ(s.ads.shownCount(LocalAdvertServices::kDefaultPlacement), 1);
  }
}

TEST(InterstitialAds, WithNothingReadyAnAttemptComesEveryTenSecondsAndRequestsAnInterstitial) {
  Schedule s(1.0f);
  s.ads.videoFill = false;
  s.ads.inter().fill = false;
  s.seconds(35.0f);
  // Attempts at 0.25, 10.25, 20.25 and 30.25 s.
  EXPECT_EQ(s.ads.inter().loadRequests(), 4);
  EXPECT_TRUE(s.ads.shown().empty());
  EXPECT_TRUE(s.component().showfallback);
}

// Outside test mode nothing ever covers the game, yet the schedule keeps trying
// and says so in the log; the tests' controls still force an outcome.
TEST(InterstitialAds, OutsideTestModeLoadsFailAndTheFallbackIsNeverReady) {
  Schedule s(1.0f, 2, false);
  s.ads.videoFillFrames = 1;
  s.seconds(35.0f);
  EXPECT_FALSE(s.ads.isReady());
  EXPECT_TRUE(s.ads.shown().empty());
  EXPECT_EQ(s.ads.fullScreen(), nullptr);
  EXPECT_TRUE(s.component().showfallback);
  EXPECT_EQ(s.ads.inter().loadRequests(), 4);
  EXPECT_EQ(s.h.log().countContaining("'inter' did not load: no advert network configured"), 4);
  EXPECT_EQ(s.h.errors(), 0) << s.h.allLog();

  s.ads.inter().fill = true;
  s.component().loadinter();
  s.frames(3);
  EXPECT_FALSE(s.component().showfallback);
  s.ads.videoFill = true;
  s.frames(2);
  EXPECT_TRUE(s.ads.isReady());
}

TEST(InterstitialAds, PrimaryAttemptsFollowGameTime) {
  Schedule s(0.0f);
  s.frames(1);
  s.component().primaryadloaded();
  // With no pause, every frame whose game time has moved past the last attempt makes one.
  for (int i = 0; i < 4; ++i) {
    s.frames(1);
    EXPECT_FLOAT_EQ(s.component().waittime, s.now());
  }
  // A stopped game clock makes no attempt.
  s.h.engine.time().timeScale = 0;
  const float due = s.component().waittime;
  s.frames(20);
  EXPECT_FLOAT_EQ(s.component().waittime, due);
  EXPECT_EQ(s.ads.inter().loadRequests(), 0);
}

TEST(LocalAdverts, AGameIdentifierThatIsNoNumberIsRefusedWithAnError) {
  test::Headless h;
  LocalAdvertServices& ads = h.engine.localAdverts();
  ads.videoFillFrames = 1;
  for (const char* id : {"", "12a4", "-5"}) ads.initialize(std::string(id), true);
  h.frames(5);
  EXPECT_FALSE(ads.isReady());
  EXPECT_EQ(h.log().countContaining("is not a number"), 3);
  ads.initialize("42", true);
  h.frames(2);
  EXPECT_TRUE(ads.isReady());
  EXPECT_TRUE(ads.testMode());
}

TEST(LocalAdverts, ALoadBeforeStartUpFailsAndReportsIt) {
  Schedule s(1.0f);
  // The schedule's component starts the service in its start hook; a load before that fails,
  // and the failure reaches the bound report.
  s.component().showfallback = false;
  s.ads.inter().load();
  s.frames(1);
  EXPECT_TRUE(s.component().showfallback);
  EXPECT_FALSE(s.ads.inter().isLoaded());
}

TEST(LocalAdverts, AReportAfterItsListenerIsGoneReachesNobody) {
  Schedule s(1.0f, 5);
  s.frames(1);
  s.component().loadinter();
  s.h.engine.destroy(s.h.engine.find("adverts").get());
  s.frames(10);  // the load completes with nobody listening
  EXPECT_TRUE(s.ads.inter().isLoaded());
  EXPECT_EQ(s.h.errors(), 0) << s.h.allLog();
}

TEST(LocalAdverts, ReportsBoundToAnUnknownPlacementAreAnError) {
  test::Headless h;
  SceneObject& o = h.staged("adverts");
  o.addComponent<AdvertReports>().placement = "nowhere";
  h.build();
  EXPECT_EQ(h.log().countContaining("no advert object named 'nowhere'"), 1);
}

}  // namespace
}  // namespace cm
