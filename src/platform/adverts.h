// The two advert services. The primary service serves named advert objects
// (the interstitial "inter" and the banner "banner"); the fallback video
// service serves one default placement. Both are app-wide: they outlive scene
// loads. Loading runs inside the service; its outcome reaches the game as
// calls on the main thread, delivered by the engine between frames to the
// scene's AdvertReports components.
#pragma once

#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/lifetime.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace cm {

// One advert object of the primary service, configured under a name.
class AdvertObject : public Lifetime {
 public:
  enum class Outcome { Loaded, FailedToLoad };
  using Listener = std::function<void(Outcome)>;

  virtual const std::string& name() const = 0;
  // Requests an advert with a default ad request; the outcome is reported later.
  virtual void load() = 0;
  virtual bool isLoaded() const = 0;
  // Shows the advert if one is loaded, else does nothing.
  virtual void show() = 0;
  // Listeners hear every later load outcome; the id removes them again.
  virtual int addListener(Listener listener) = 0;
  virtual void removeListener(int id) = 0;
};

class PrimaryAdvertService {
 public:
  virtual ~PrimaryAdvertService() = default;
  // Starts the service; `onComplete` is called once it is ready (at once when it already is).
  virtual void initialize(std::function<void()> onComplete) = 0;
  // The advert object configured under `name`; empty when there is none.
  virtual Ref<AdvertObject> advert(const std::string& name) = 0;
};

class VideoAdvertService {
 public:
  virtual ~VideoAdvertService() = default;
  // Starts the service for a game; the identifier is a numeric string.
  virtual void initialize(const std::string& gameId, bool testMode) = 0;
  // Whether the default placement has an advert ready to show.
  virtual bool isReady() const = 0;
  // Shows the default placement (nothing when it is not ready).
  virtual void show() = 0;
};

struct AdvertServices {
  PrimaryAdvertService& primary;
  VideoAdvertService& fallback;
};

// Binds the load reports of one primary advert object to operations in scene
// data: onLoaded when an advert has loaded, onFailedToLoad when a load failed.
class AdvertReports : public Component {
 public:
  std::string placement;
  Binding onLoaded;
  Binding onFailedToLoad;

  void onEnable() override;
  void onDisable() override;
  ~AdvertReports() override;
  static void describe(TypeBuilder<AdvertReports>& t);

 private:
  void unsubscribe();
  Ref<AdvertObject> subscribed_;
  int listener_ = -1;
};

}  // namespace cm
