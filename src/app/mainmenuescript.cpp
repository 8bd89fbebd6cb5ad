/*
 * Picking a car writes a zero-based index to the settings at once, while selectedcar counts from
 * 1. setquality only notes the level and two deadlines; onFrame applies the level after the first
 * and hides the overlay after the second. play starts the background load, and from then on
 * onFrame reads its progress to turn the needle.
 */
#include "app/mainmenuescript.h"

#include <cmath>
#include <sstream>

#include "platform/adverts.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/world.h"

namespace cm {

void mainmenuescript::describe(TypeBuilder<mainmenuescript>& t) {
  t.field("car1pos", &mainmenuescript::car1pos);
  t.field("selectedcar", &mainmenuescript::selectedcar);
  t.field("car1op", &mainmenuescript::car1op);
  t.field("car1trans", &mainmenuescript::car1trans);
  t.field("car2op", &mainmenuescript::car2op);
  t.field("car2trans", &mainmenuescript::car2trans);
  t.field("car1stste", &mainmenuescript::car1stste);
  t.field("car2state", &mainmenuescript::car2state);
  t.field("mainmenueobjects", &mainmenuescript::mainmenueobjects);
  t.field("loadingobjects", &mainmenuescript::loadingobjects);
  t.field("niddel", &mainmenuescript::niddel);
  t.field("secloading", &mainmenuescript::secloading);
  t.field("gameId", &mainmenuescript::gameId);
  t.field("testMode", &mainmenuescript::testMode);
  t.op("car1", &mainmenuescript::car1);
  t.op("car2", &mainmenuescript::car2);
  t.op("changecarstate", &mainmenuescript::changecarstate);
  t.op("setquality", &mainmenuescript::setquality);
  t.op("play", &mainmenuescript::play);
}
CM_REGISTER_COMPONENT(mainmenuescript)

void mainmenuescript::storeSelectedCar(int index) {
  StoredSettings& s = world().settings();
  s.setInt("selectedcar", index);
  s.save();
}

void mainmenuescript::onStart() {
  StoredSettings& s = world().settings();
  // Only the first start records the display's resolution, so every later
  // quality change scales from it and changes do not compound.
  if (!s.hasKey("screenw")) {
    s.setInt("screenw", world().screen().width);
    s.setInt("screenh", world().screen().height);
  }
  // Both deadlines start at the current time, so with no change pending a later frame simply hides
  // the overlay.
  secloadingtime = time().time;
  secloadingtimed = time().time;
  // A choice stored on an earlier visit is replaced by index 0 on each start.
  storeSelectedCar(0);

  // Advert start-up: both services, then the banner, which shows itself once loaded.
  AdvertServices ads = world().adverts();
  ads.primary.initialize([] {});
  ads.fallback.initialize(gameId, testMode);
  Ref<AdvertObject> banner = ads.primary.advert("banner");
  banner.setFieldName("banner");
  banner->load();
}

void mainmenuescript::car1() {
  selectedcar = 1;
  car1pos->setActive(true);
  storeSelectedCar(0);
}

void mainmenuescript::car2() {
  selectedcar = 2;
  car1pos->setActive(false);
  storeSelectedCar(1);
}

namespace {
// Advances a display's view state (1 opaque, 2 transparent, 3 none) and shows it.
void advanceDisplay(int& state, SceneObject& opaque, SceneObject& transparent) {
  // Runs 1, 2, 3 and then 1 again; at 3 neither object is active.
  state = state > 2 ? 1 : state + 1;
  opaque.setActive(state == 1);
  transparent.setActive(state == 2);
}
}  // namespace

void mainmenuescript::changecarstate() {
  // Each car has its own view state, so cycling one leaves the other's display as it was.
  if (selectedcar == 1) advanceDisplay(car1stste, *car1op, *car1trans);
  if (selectedcar == 2) advanceDisplay(car2state, *car2op, *car2trans);
}

void mainmenuescript::setquality(int val) {
  secloading->setActive(true);
  qualdone = true;
  valu = val;
  // The delay leaves the overlay on screen for half a second before the change. Another call in
  // that time replaces the pending level and restarts the wait.
  secloadingtime = time().time + 0.5f;
  secloadingtimed = time().time + 1.0f;
}

void mainmenuescript::play() {
  if (selectedcar != 1 && selectedcar != 2) return;
  loadingOperation = world().sceneLoading().loadSceneAsync(1);
  loadingobjects->setActive(true);
  mainmenueobjects->setActive(false);
  loading = true;
}

void mainmenuescript::onFrame() {
  if (loading) {
    const float progress = loadingOperation->progress;
    niddel->node().setEulerAngles({0, 0, -250.0f * progress});
    std::ostringstream line;
    line << -2.5f * progress;
    log().log(line.str());
  }
  const float now = time().time;
  if (now > secloadingtime && qualdone) {
    // Level 0 gives 0.6, level 2 gives 1.0 and level 5 gives 1.6, so a stored width of 1000
    // becomes 600 at level 0.
    const float factor = 0.2f * static_cast<float>(valu) - 0.4f + 1.0f;
    StoredSettings& s = world().settings();
    const int width = static_cast<int>(std::lround(static_cast<float>(s.getInt("screenw")) * factor));
    const int height = static_cast<int>(std::lround(static_cast<float>(s.getInt("screenh")) * factor));
    world().screen().setResolution(width, height, true);
    world().screen().setQualityLevel(valu);
    qualdone = false;
    // Moved before the check below, so the overlay stays for another 0.5 s even when one long
    // frame has passed both deadlines.
    secloadingtimed = now + 0.5f;
  }
  if (now > secloadingtimed) secloading->setActive(false);
}

}  // namespace cm
