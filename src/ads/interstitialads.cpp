/*
 * Each frame the code compares game time with waittime and, once that has passed, takes one of two
 * paths picked by showfallback. The fallback path also asks the primary service to load its
 * advert, and primaryadloaded and primaryadnotloaded set the flag that picks the path for the next
 * due turn.
 */
#include "ads/interstitialads.h"

#include "platform/time.h"
#include "platform/world.h"

namespace cm {

void interstitialads::describe(TypeBuilder<interstitialads>& t) {
  t.field("adsdelay", &interstitialads::adsdelay);
  t.field("gameId", &interstitialads::gameId);
  t.field("testMode", &interstitialads::testMode);
  t.op("ShowInterstitialAd", &interstitialads::ShowInterstitialAd);
  t.op("loadinter", &interstitialads::loadinter);
  t.op("primaryadloaded", &interstitialads::primaryadloaded);
  t.op("primaryadnotloaded", &interstitialads::primaryadnotloaded);
}
CM_REGISTER_COMPONENT(interstitialads)

void interstitialads::onStart() {
  AdvertServices ads = world().adverts();
  interstitialAd = ads.primary.advert("inter");
  interstitialAd.setFieldName("interstitialAd");
  ads.primary.initialize([] {});
  // The first turn comes due 0.1 s after the start, not after a whole adsdelay.
  waittime = time().time + 0.1f;
  ads.fallback.initialize(gameId, testMode);
}

void interstitialads::onFrame() {
  if (!(time().time > waittime)) return;
  if (showfallback) {
    ShowInterstitialAd();
  } else {
    waittime = time().time + adsdelay;
    interstitialAd->show();  // shows only a loaded advert
  }
}

void interstitialads::ShowInterstitialAd() {
  loadinter();
  VideoAdvertService& fallback = world().adverts().fallback;
  if (fallback.isReady()) {
    waittime = time().time + adsdelay;
    fallback.show();
  } else {
    // With nothing ready to show, the next try comes after 10 s, whatever adsdelay is.
    waittime = time().time + 10.0f;
  }
}

void interstitialads::loadinter() {
  interstitialAd->load();
}

void interstitialads::primaryadloaded() {
  showfallback = false;
}

void interstitialads::primaryadnotloaded() {
  showfallback = true;
}

}  // namespace cm
