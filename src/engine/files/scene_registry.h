// Scenes by index and by name, loaded in the background: a load advances one
// stage per frame (read, parse, build), reporting progress, and the new scene
// replaces the current one at the end of the frame in which it completes.
// A refused file is logged and leaves the current scene as it was.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/files/scene_file.h"

namespace cm {

class SceneRegistry : public EngineSceneLoading {
 public:
  struct Entry {
    int index;
    std::string name;
    std::string file;
  };

  void add(int index, const std::string& name, const std::string& file);
  // Reads an index file: {"scenes": [{"index": 0, "name": "menu", "file": "menu.json"}, ...]},
  // files relative to the index. False with a reason when it cannot.
  bool addFromIndex(const std::string& indexPath, std::string& error);
  const std::vector<Entry>& entries() const { return entries_; }

  std::shared_ptr<const SceneLoadProgress> loadSceneAsync(int index) override;
  std::shared_ptr<const SceneLoadProgress> loadSceneAsync(const std::string& name) override;
  int activeSceneIndex() const override { return active_; }
  void endOfFrame(Engine& engine) override;
  bool loading() const { return job_ != nullptr; }

 private:
  struct Job {
    Entry entry;
    std::shared_ptr<SceneLoadProgress> progress;
    int stage = 0;
    std::string text;
    Value document;
  };
  std::shared_ptr<const SceneLoadProgress> start(const Entry* e, const std::string& what);
  void fail(Engine& engine, const std::string& why);

  std::vector<Entry> entries_;
  std::unique_ptr<Job> job_;
  // Requests that failed at once (no such scene), reported at the end of the frame.
  std::vector<std::pair<std::shared_ptr<SceneLoadProgress>, std::string>> failedEarly_;
  int active_ = -1;
};

}  // namespace cm
