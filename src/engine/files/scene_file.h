// Scene files and templates: JSON documents listing objects and their
// components (see README "Scene files"). Loading is all or nothing: objects
// are built staged, outside the scene, and handed to the engine only when the
// whole file has been read without fault.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/value.h"

namespace cm {

// A refused file; the message names the file and the line:column of the fault.
class SceneFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BuiltObjects {
  std::vector<std::unique_ptr<SceneObject>> objects;  // in file order
  std::vector<SceneObject*> roots;                    // objects without a parent
  std::string sceneName;
};

// Builds the objects of a parsed document. Throws SceneFileError.
BuiltObjects buildObjects(Engine& engine, const Value& document, const std::string& file);
// Reads, parses and builds a file. Throws SceneFileError.
BuiltObjects readObjects(Engine& engine, const std::string& path);

// Makes built objects the current scene (named after the file's "scene", else
// `fallbackName`), marked as scene data.
void commitScene(Engine& engine, BuiltObjects built, const std::string& fallbackName = "");

// Replaces the current scene with the file's objects. On a refused file the
// current scene stays as it was and `error` says why.
bool loadSceneFile(Engine& engine, const std::string& path, std::string* error = nullptr);
// Adds the file's objects to the current scene.
bool addSceneFile(Engine& engine, const std::string& path, std::string* error = nullptr);

// The document for a set of objects: what scene data sets, never runtime state.
// Template paths are written relative to `fileDirectory` (the directory of the
// file the document goes to), so the file reads back from wherever it lies.
Value saveObjects(const std::vector<const SceneObject*>& objects, const std::string& sceneName = "",
                  const std::string& fileDirectory = ".");
// The current scene's scene data: the objects its files brought, not those
// created or instantiated while it runs. An object whose parent is not saved
// is written under its nearest saved ancestor, keeping its world pose.
Value saveScene(Engine& engine, const std::string& fileDirectory = ".");
bool saveSceneFile(Engine& engine, const std::string& path, std::string* error = nullptr);

// Instantiates templates ("@path" fields) through Engine::instantiate: parsed
// files are cached by path, the template's root objects are placed at the pose.
void installTemplateLoader(Engine& engine);
// Direct form, for tests and tools.
Ref<SceneObject> instantiateTemplate(Engine& engine, const std::string& path, Vec3 position, Quat rotation,
                                     std::string* error = nullptr);

// "file:line:col: message".
std::string placeText(const std::string& file, SourcePos pos);

}  // namespace cm
