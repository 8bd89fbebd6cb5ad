/*
 * Runs an interstitial, a banner and a video placement as countdowns that advance() steps once per
 * call. load() and the two initialize() calls only set flags, counters and queues; advance() then
 * settles the outcomes and calls the completion callbacks and listeners. Shows from either service
 * end in recordShown(), which keeps the list that shownCount() searches and fullScreen_ indexes.
 */
#include "engine/ads/local_adverts.h"

#include <algorithm>
#include <exception>

namespace cm {

void LocalAdvertObject::load() {
  // Counts every call, including those that fail at once or join a running load.
  ++loadRequests_;
  if (!serviceReady_) {
    // A request before the service has started fails, as it would without a connection.
    pendingReports_.push_back(Outcome::FailedToLoad);
    return;
  }
  // A request while one is under way joins it.
  if (framesLeft_ == 0) framesLeft_ = std::max(1, loadFrames);
}

void LocalAdvertObject::show() {
  if (!loaded_) return;
  // An interstitial is used up by showing it; a banner stays on screen.
  if (kind_ == Kind::Interstitial) loaded_ = false;
  onScreen_ = kind_ == Kind::Banner;
  if (onShown_) onShown_(*this);
}

int LocalAdvertObject::addListener(Listener listener) {
  listeners_[nextListener_] = std::move(listener);
  // Ids rise from 1 and are not reused, so a stale id cannot remove a later listener.
  return nextListener_++;
}

void LocalAdvertObject::removeListener(int id) {
  listeners_.erase(id);
}

LocalAdvertServices::LocalAdvertServices(Log& log)
    : log_(log),
      inter_(std::make_unique<LocalAdvertObject>("inter", LocalAdvertObject::Kind::Interstitial)),
      banner_(std::make_unique<LocalAdvertObject>("banner", LocalAdvertObject::Kind::Banner)) {
  // The callback captures this, so the services must stay at the address where they were built.
  for (LocalAdvertObject* o : {inter_.get(), banner_.get()})
    o->onShown_ = [this](const LocalAdvertObject& shown) { recordShown("primary", shown.name()); };
}

void LocalAdvertServices::initialize(std::function<void()> onComplete) {
  primaryReady_ = true;
  // Loads are accepted from here on, even before onComplete runs in the next advance().
  inter_->serviceReady_ = banner_->serviceReady_ = true;
  if (onComplete) pendingInit_.push_back(std::move(onComplete));
}

Ref<AdvertObject> LocalAdvertServices::advert(const std::string& name) {
  if (name == inter_->name()) return Ref<AdvertObject>(*inter_);
  if (name == banner_->name()) return Ref<AdvertObject>(*banner_);
  return {};
}

void LocalAdvertServices::initialize(const std::string& gameId, bool testMode) {
  // all_of is true for an empty range, hence the separate test for an empty identifier.
  const bool numeric = !gameId.empty() &&
                       std::all_of(gameId.begin(), gameId.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!numeric) {
    log_.error("video advert service: the game identifier '" + gameId + "' is not a number; no adverts");
    return;
  }
  if (videoStarted_ && gameId == gameId_ && testMode == testMode_) return;  // already running
  gameId_ = gameId;
  testMode_ = testMode;
  videoStarted_ = true;
  videoReady_ = false;
  videoFramesLeft_ = std::max(1, videoFillFrames);
  if (!servesTestAdverts()) log_.log("video advert service: no advert network configured; no video adverts");
}

void LocalAdvertServices::show() {
  if (!videoReady_) return;
  videoReady_ = false;
  videoFramesLeft_ = std::max(1, videoFillFrames);
  recordShown("fallback", kDefaultPlacement);
}

void LocalAdvertServices::recordShown(const std::string& service, const std::string& placement) {
  shown_.push_back({service, placement, frame_, servesTestAdverts()});
  // An index stays valid when push_back reallocates the list; a pointer would not.
  if (placement != banner_->name()) fullScreen_ = static_cast<long>(shown_.size()) - 1;
  log_.log("advert shown: " + service + " " + placement + (servesTestAdverts() ? " (test)" : ""));
}

int LocalAdvertServices::shownCount(const std::string& placement) const {
  return static_cast<int>(std::count_if(shown_.begin(), shown_.end(),
                                        [&](const ShownAdvert& s) { return s.placement == placement; }));
}

void LocalAdvertServices::advance() {
  ++frame_;
  // With videoFillFrames at 60, the 60th call after a start or show decides; without a fill, the
  // countdown restarts and another try follows 60 calls later.
  if (videoStarted_ && !videoReady_ && --videoFramesLeft_ <= 0) {
    videoReady_ = videoFill.value_or(servesTestAdverts());
    videoFramesLeft_ = std::max(1, videoFillFrames);
  }

  // Callbacks may start new requests; take the pending lists first.
  auto inits = std::move(pendingInit_);
  pendingInit_.clear();
  // These run before the load loop, so a load requested here with loadFrames at 1 finishes within
  // this same call.
  for (auto& cb : inits) cb();

  for (LocalAdvertObject* o : {inter_.get(), banner_.get()}) {
    if (o->framesLeft_ > 0 && --o->framesLeft_ == 0) {
      const bool filled = o->fill.value_or(servesTestAdverts());
      // A reload that fails also clears an advert loaded earlier.
      o->loaded_ = filled;
      o->pendingReports_.push_back(filled ? AdvertObject::Outcome::Loaded
                                          : AdvertObject::Outcome::FailedToLoad);
      if (!filled) log_.log("advert '" + o->name() + "' did not load: no advert network configured");
      // A banner shows itself as soon as it has loaded.
      if (filled && o->kind() == LocalAdvertObject::Kind::Banner) o->show();
    }
    // A report queued by a listener during delivery waits for the next call, so a listener that
    // retries at once cannot loop here.
    auto reports = std::move(o->pendingReports_);
    o->pendingReports_.clear();
    for (auto outcome : reports) {
      // With the copy, a listener removed during this round still gets the current outcome, and
      // one added waits for the next.
      auto listeners = o->listeners_;  // a listener may remove itself
      for (auto& [id, listener] : listeners) {
        try {
          listener(outcome);
        } catch (const std::exception& e) {
          log_.error("advert report of '" + o->name() + "': " + e.what());
        }
      }
    }
  }
}

}  // namespace cm
