// Schedules full-screen adverts over the two advert services: the fallback
// video service's default placement until the primary service reports a
// loaded interstitial, and the primary interstitial after that, one every
// adsdelay seconds of game time.
#pragma once

#include <string>

#include "platform/adverts.h"
#include "platform/component.h"
#include "platform/reflect.h"

namespace cm {

class interstitialads : public Component {
 public:
  // The primary service's interstitial advert object ("inter").
  Ref<AdvertObject> interstitialAd;
  // Pause between two shown adverts, seconds.
  float adsdelay = 0;
  // Game time after which the next advert is due, seconds.
  float waittime = 0;
  // The fallback service's numeric game identifier and test-mode flag (scene data).
  std::string gameId;
  bool testMode = false;
  // The next due advert goes to the fallback path.
  bool showfallback = true;

  void ShowInterstitialAd();
  void loadinter();
  void primaryadloaded();
  void primaryadnotloaded();

  void onStart() override;
  void onFrame() override;

  static void describe(TypeBuilder<interstitialads>& t);
};

}  // namespace cm
