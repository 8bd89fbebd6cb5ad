// Scene loading by index in the background. The load runs over several
// frames; its progress reaches 1 and the new scene replaces the current one
// at the end of the frame in which it completes.
#pragma once

#include <memory>
#include <string>

namespace cm {

struct SceneLoadProgress {
  float progress = 0;  // 0 to 1
  bool isDone = false;
  bool failed = false;
  std::string error;
};

class SceneLoading {
 public:
  virtual ~SceneLoading() = default;
  // Starts loading the scene registered at `index` (0 menu, 1 driving level).
  virtual std::shared_ptr<const SceneLoadProgress> loadSceneAsync(int index) = 0;
  virtual std::shared_ptr<const SceneLoadProgress> loadSceneAsync(const std::string& name) = 0;
  virtual int activeSceneIndex() const = 0;
};

}  // namespace cm
