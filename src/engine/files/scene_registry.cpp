/*
 * Holds the list of known scenes and carries at most one load at a time through its stages, one
 * for each call of endOfFrame. loadSceneAsync touches no scene file: it looks up an entry, and
 * start either sets up a job or queues a failure. The caller shares a progress object with the
 * job; endOfFrame, fail and a replacing request write to it, so the outcome can be read after the
 * job is gone.
 */
#include "engine/files/scene_registry.h"

#include <cmath>

#include "engine/files/file_io.h"
#include "engine/files/json.h"

namespace cm {

void SceneRegistry::add(int index, const std::string& name, const std::string& file) {
  entries_.push_back({index, name, file});
}

// Entries are registered as they are checked: if the third of four is refused, the first two stay
// in the list although the result is false.
bool SceneRegistry::addFromIndex(const std::string& indexPath, std::string& error) {
  std::string text;
  if (!files::readText(indexPath, text, error)) return false;
  try {
    Value doc = parseJson(text);
    const Value* list = doc.isObject() ? doc.find("scenes") : nullptr;
    if (!list || !list->isArray()) throw JsonError("expected an object with a \"scenes\" array", doc.pos);
    std::string dir = files::directoryOf(indexPath);
    for (const Value& s : list->items()) {
      const Value* index = s.find("index");
      const Value* name = s.find("name");
      const Value* file = s.find("file");
      if (!file || !file->isString() || (name && !name->isString()) || (index && !index->isNumber()))
        throw JsonError("a scene entry needs \"file\" (string), optional \"index\" (number) and \"name\"",
                        s.pos);
      // Checked before the conversion: a number outside the int range has no int value.
      if (index &&
          !(std::fabs(index->asNumber()) <= 2147483647 && index->asNumber() == std::floor(index->asNumber())))
        throw JsonError("a scene index is a whole number within the int range", index->pos);
      // An entry without an index gets -1, which the lookup by number refuses, so it can be loaded
      // by name only.
      add(index ? static_cast<int>(index->asNumber()) : -1, name ? name->asString() : "",
          files::join(dir, file->asString()));
    }
  } catch (const JsonError& e) {
    error = placeText(indexPath, e.pos) + ": " + e.what();
    return false;
  }
  return true;
}

std::shared_ptr<const SceneLoadProgress> SceneRegistry::loadSceneAsync(int index) {
  // With duplicate indexes the entry added first wins.
  for (const auto& e : entries_)
    if (e.index == index && index >= 0) return start(&e, "");
  return start(nullptr, "no scene is registered at index " + std::to_string(index));
}

std::shared_ptr<const SceneLoadProgress> SceneRegistry::loadSceneAsync(const std::string& name) {
  for (const auto& e : entries_)
    if (e.name == name) return start(&e, "");
  return start(nullptr, "no scene is registered as '" + name + "'");
}

std::shared_ptr<const SceneLoadProgress> SceneRegistry::start(const Entry* e, const std::string& what) {
  auto progress = std::make_shared<SceneLoadProgress>();
  if (!e) {
    // Reported (and logged) at the end of this frame, like any other failure.
    failedEarly_.emplace_back(progress, what);
    return progress;
  }
  // A newer request replaces one still in progress.
  if (job_) {
    // The old job is about to be destroyed, so its progress is settled here; a caller polling
    // isDone would otherwise wait forever.
    job_->progress->failed = true;
    job_->progress->isDone = true;
    job_->progress->error = "replaced by a newer scene load";
  }
  job_ = std::make_unique<Job>();
  // Copied, because a later add may reallocate entries_ while the job is under way.
  job_->entry = *e;
  job_->progress = progress;
  return progress;
}

// Needs a running job. Clearing it leaves active_ as it was.
void SceneRegistry::fail(Engine& engine, const std::string& why) {
  engine.log().error("scene load failed: " + why);
  job_->progress->failed = true;
  job_->progress->isDone = true;
  job_->progress->error = why;
  job_.reset();
}

void SceneRegistry::endOfFrame(Engine& engine) {
  for (auto& [progress, why] : failedEarly_) {
    engine.log().error("scene load failed: " + why);
    progress->failed = true;
    progress->isDone = true;
    progress->error = why;
  }
  failedEarly_.clear();
  if (!job_) return;
  Job& j = *job_;
  std::string error;
  // A scene requested during frame 10 is read at the end of frame 10, parsed after frame 11 and
  // built after frame 12, with progress going 0.3, 0.6, 1.0.
  switch (j.stage) {
    case 0:
      if (!files::readText(j.entry.file, j.text, error)) return fail(engine, error);
      j.progress->progress = 0.3f;
      break;
    case 1: try { j.document = parseJson(j.text);
      } catch (const JsonError& e) {
        return fail(engine, placeText(j.entry.file, e.pos) + ": " + e.what());
      }
      j.progress->progress = 0.6f;
      break;
    default: {
      BuiltObjects built;
      try {
        built = buildObjects(engine, j.document, j.entry.file);
      } catch (const SceneFileError& e) {
        return fail(engine, e.what());
      }
      // Taken out first, since the reset destroys the job that j refers to.
      auto progress = j.progress;
      const Entry entry = j.entry;
      job_.reset();
      active_ = entry.index;
      progress->progress = 1.0f;
      progress->isDone = true;
      commitScene(engine, std::move(built), entry.name);
      return;
    }
  }
  // Reached only after a successful read or parse; the paths that reset job_ return earlier, as j
  // would dangle here.
  ++j.stage;
}

}  // namespace cm
