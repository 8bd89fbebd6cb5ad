/*
 * Subscribes to one named advert object while enabled and runs the scene data's binding for each
 * outcome reported. Enabling, disabling and destruction all go through the same unsubscribe, which
 * may run repeatedly.
 */
#include "platform/adverts.h"

#include "platform/log.h"
#include "platform/world.h"

namespace cm {

void AdvertReports::describe(TypeBuilder<AdvertReports>& t) {
  t.field("placement", &AdvertReports::placement);
  t.field("onLoaded", &AdvertReports::onLoaded);
  t.field("onFailedToLoad", &AdvertReports::onFailedToLoad);
}
CM_REGISTER_COMPONENT(AdvertReports)

void AdvertReports::onEnable() {
  unsubscribe();
  subscribed_ = world().adverts().primary.advert(placement);
  if (!subscribed_) {
    log().error("AdvertReports on '" + object().name() + "': no advert object named '" + placement + "'");
    return;
  }
  listener_ = subscribed_->addListener([this](AdvertObject::Outcome outcome) {
    invokeBinding(*this, outcome == AdvertObject::Outcome::Loaded ? onLoaded : onFailedToLoad, Value());
  });
}

void AdvertReports::onDisable() {
  unsubscribe();
}

AdvertReports::~AdvertReports() {
  // The listener holds `this`, so it must not outlive the component.
  unsubscribe();
}

void AdvertReports::unsubscribe() {
  // Empty when never subscribed or when the advert object is gone.
  if (AdvertObject* o = subscribed_.tryGet()) o->removeListener(listener_);
  subscribed_ = nullptr;
  listener_ = -1;
}

}  // namespace cm
