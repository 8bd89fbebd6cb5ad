// Local advert services: no advert network and no advert account, so they
// behave as real services do on such a device. Outside test mode every load
// takes a configurable number of frames and then reports a failure, and the
// video placement is never ready: the schedule runs and logs its attempts,
// and nothing covers the game. In test mode (the flag the game passes to the
// video service, or a device registered for test adverts) loads fill with
// placeholders, which are recorded and logged, and the front end draws them.
// Tests may force either outcome (fill, videoFill). The engine advances the
// services once per frame, before the frame hooks, and load reports reach
// their listeners then, on the main thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/adverts.h"
#include "platform/log.h"

namespace cm {

struct ShownAdvert {
  std::string service;    // "primary" or "fallback"
  std::string placement;  // "inter", "banner", or the fallback's placement
  long frame = 0;         // engine frame in which it was shown
  bool testMode = false;
};

class LocalAdvertObject : public AdvertObject {
 public:
  enum class Kind { Interstitial, Banner };
  LocalAdvertObject(std::string name, Kind kind) : name_(std::move(name)), kind_(kind) {}

  // Frames a load takes, and whether loads fill; tests and hosts may change
  // them. Unset, a load fills exactly in test mode.
  int loadFrames = 30;
  std::optional<bool> fill;

  const std::string& name() const override { return name_; }
  void load() override;
  bool isLoaded() const override { return loaded_; }
  void show() override;
  int addListener(Listener listener) override;
  void removeListener(int id) override;

  Kind kind() const { return kind_; }
  bool loading() const { return framesLeft_ > 0; }
  // A banner stays on screen once shown.
  bool onScreen() const { return onScreen_; }
  int loadRequests() const { return loadRequests_; }

 private:
  friend class LocalAdvertServices;
  std::string name_;
  Kind kind_;
  bool loaded_ = false;
  bool onScreen_ = false;
  bool serviceReady_ = false;
  int framesLeft_ = 0;
  int loadRequests_ = 0;
  std::map<int, Listener> listeners_;
  int nextListener_ = 1;
  std::vector<Outcome> pendingReports_;
  std::function<void(const LocalAdvertObject&)> onShown_;
};

class LocalAdvertServices : public PrimaryAdvertService, public VideoAdvertService {
 public:
  explicit LocalAdvertServices(Log& log);

  AdvertServices services() { return {*this, *this}; }

  // Once per frame: advances loads and delivers completion callbacks and load reports.
  void advance();

  LocalAdvertObject& inter() { return *inter_; }
  LocalAdvertObject& banner() { return *banner_; }
  const std::vector<ShownAdvert>& shown() const { return shown_; }
  int shownCount(const std::string& placement) const;
  // The full-screen advert on screen (interstitial or video) until the player closes it; nullptr when none.
  const ShownAdvert* fullScreen() const { return fullScreen_ < 0 ? nullptr : &shown_[fullScreen_]; }
  void closeFullScreen() { fullScreen_ = -1; }

  // ---- primary service ----
  void initialize(std::function<void()> onComplete) override;
  Ref<AdvertObject> advert(const std::string& name) override;
  bool primaryInitialized() const { return primaryReady_; }

  // ---- fallback video service ----
  static constexpr const char* kDefaultPlacement = "video";
  // Frames until the default placement has an advert again, after start-up or
  // a show; unset, it has one exactly in test mode.
  int videoFillFrames = 60;
  std::optional<bool> videoFill;
  void initialize(const std::string& gameId, bool testMode) override;
  bool isReady() const override { return videoReady_; }
  void show() override;
  const std::string& gameId() const { return gameId_; }
  // The flag the game last started the video service with.
  bool testMode() const { return testMode_; }

  // A device registered for test adverts gets them whatever the game's flag
  // (a developer's phone); the program's --test-adverts.
  bool testDevice = false;
  // Whether placeholders are served: test mode or a test device.
  bool servesTestAdverts() const { return testMode_ || testDevice; }

 private:
  void recordShown(const std::string& service, const std::string& placement);

  Log& log_;
  long frame_ = 0;
  std::unique_ptr<LocalAdvertObject> inter_;
  std::unique_ptr<LocalAdvertObject> banner_;
  bool primaryReady_ = false;
  std::vector<std::function<void()>> pendingInit_;
  bool videoStarted_ = false;
  bool videoReady_ = false;
  int videoFramesLeft_ = 0;
  std::string gameId_;
  bool testMode_ = false;
  std::vector<ShownAdvert> shown_;
  long fullScreen_ = -1;
};

}  // namespace cm
