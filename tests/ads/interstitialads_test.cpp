// The interstitial schedule over the local advert services: the fallback
// video placement until the primary service reports a loaded interstitial,
// retries every ten seconds when nothing is ready, and game time (time scale
// included) as its clock.
#include "ads/interstitialads.h"

#include <gtest/gtest.h>

#include "engine/ads/local_adverts.h"
#include "support/headless.h"

namespace cm {
namespace {

constexpr float kDt = 0.125f;  // exact in binary, so due times fall on frames

struct Schedule {
  explicit Schedule(float adsdelay, int interLoadFrames = 2) {
    ads.inter().loadFrames = interLoadFrames;
    SceneObject& o = h.staged("adverts");
    ads_ = &o.addComponent<interstitialads>();
    ads_->adsdelay = adsdelay;
    ads_->gameId = "1000001";
    AdvertReports& reports = o.addComponent<AdvertReports>();
    reports.placement = "inter";
    reports.onLoaded = {o, "interstitialads", "primaryadloaded"};
    reports.onFailedToLoad = {o, "interstitialads", "primaryadnotloaded"};
    h.build();
  }
  interstitialads& component() { return *ads_; }
  float now() { return h.engine.time().time; }

  test::Headless h;
  LocalAdvertServices& ads = h.engine.localAdverts();

 private:
  interstitialads* ads_ = nullptr;
};

TEST(InterstitialAds, FallbackShowsUntilThePrimaryReportsALoadedInterstitial) {
  Schedule s(2.0f);
  s.ads.videoFillFrames = 1;
  s.h.frames(1, kDt);  // start: first attempt due after 0.1 s
  EXPECT_TRUE(s.component().showfallback);
  s.h.frames(1, kDt);  // t = 0.25: fallback path, which also requests an interstitial
  EXPECT_EQ(s.ads.shownCount(LocalAdvertServices::kDefaultPlacement), 1);
  EXPECT_EQ(s.ads.inter().loadRequests(), 1);
  EXPECT_FLOAT_EQ(s.component().waittime, 2.25f);
  s.h.frames(2, kDt);  // the load report arrives
  EXPECT_FALSE(s.component().showfallback);
  // From now on the primary interstitial, every adsdelay, requesting nothing.
  s.h.seconds(2.0f, kDt);
  EXPECT_EQ(s.ads.shownCount("inter"), 1);
  EXPECT_EQ(s.ads.shownCount(LocalAdvertServices::kDefaultPlacement), 1);
  EXPECT_EQ(s.ads.inter().loadRequests(), 1);
  // A failed load turns back to the fallback path at the next attempt.
  s.ads.inter().fill = false;
  s.component().loadinter();
  s.h.frames(3, kDt);
  EXPECT_TRUE(s.component().showfallback);
  s.h.seconds(2.0f, kDt);
  EXPECT_EQ(s.ads.shownCount(LocalAdvertServices::kDefaultPlacement), 2);
  EXPECT_EQ(s.h.errors(), 0) << s.h.allLog();
}

TEST(InterstitialAds, ALoadReportBeforeTheFirstAttemptShowsThePrimaryAtOnce) {
  Schedule s(3.0f, 1);
  s.ads.initialize([] {});
  s.ads.inter().load();  // reported in the first frame, before the attempt at 0.1 s
  s.h.frames(1, kDt);
  EXPECT_FALSE(s.component().showfallback);
  s.h.frames(1, kDt);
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
    s.h.seconds(5.0f, kDt);  // attempts at 0.25, 1.25, ... 4.25 s
    EXPECT_EQ(s.ads.shownCount("inter"), 1);
    EXPECT_FALSE(s.ads.inter().isLoaded());
    s.component().loadinter();
    s.h.seconds(1.0f, kDt);
    EXPECT_EQ(s.ads.shownCount("inter"), 2);
  }
  {
    SCOPED_TRACE("fallback video");
    Schedule s(1.0f);
    s.ads.videoFillFrames = 1;
    s.ads.inter().fill = false;  // stays on the fallback path
    s.h.frames(2, kDt);
    ASSERT_EQ(s.ads.shownCount(LocalAdvertServices::kDefaultPlacement), 1);
    s.ads.videoFill = false;  // no further video comes
    s.h.seconds(5.0f, kDt);
    EXPECT_EQ(s.ads.shownCount(LocalAdvertServices::kDefaultPlacement), 1);
  }
}

TEST(InterstitialAds, WithNothingReadyAnAttemptComesEveryTenSecondsAndRequestsAnInterstitial) {
  Schedule s(1.0f);
  s.ads.videoFill = false;
  s.ads.inter().fill = false;
  s.h.seconds(35.0f, kDt);
  // Attempts at 0.25, 10.25, 20.25 and 30.25 s.
  EXPECT_EQ(s.ads.inter().loadRequests(), 4);
  EXPECT_TRUE(s.ads.shown().empty());
  EXPECT_TRUE(s.component().showfallback);
}

TEST(InterstitialAds, PrimaryAttemptsFollowGameTime) {
  Schedule s(0.0f);
  s.h.frames(1, kDt);
  s.component().primaryadloaded();
  // With no pause, every frame whose game time has moved past the last attempt makes one.
  for (int i = 0; i < 4; ++i) {
    s.h.frames(1, kDt);
    EXPECT_FLOAT_EQ(s.component().waittime, s.now());
  }
  // A stopped game clock makes no attempt.
  s.h.engine.time().timeScale = 0;
  const float due = s.component().waittime;
  s.h.frames(20, kDt);
  EXPECT_FLOAT_EQ(s.component().waittime, due);
  EXPECT_EQ(s.ads.inter().loadRequests(), 0);
}

TEST(LocalAdverts, AGameIdentifierThatIsNoNumberIsRefusedWithAnError) {
  test::Headless h;
  LocalAdvertServices& ads = h.engine.localAdverts();
  ads.videoFillFrames = 1;
  for (const char* id : {"", "12a4", "-5"}) ads.initialize(std::string(id), false);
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
  s.h.frames(1, kDt);
  EXPECT_TRUE(s.component().showfallback);
  EXPECT_FALSE(s.ads.inter().isLoaded());
}

TEST(LocalAdverts, AReportAfterItsListenerIsGoneReachesNobody) {
  Schedule s(1.0f, 5);
  s.h.frames(1, kDt);
  s.component().loadinter();
  s.h.engine.destroy(s.h.engine.find("adverts").get());
  s.h.frames(10, kDt);  // the load completes with nobody listening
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
