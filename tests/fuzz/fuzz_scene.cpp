// Scene files and templates: the input is loaded as a scene, run for a few
// frames (start hooks instantiate templates), then instantiated as a
// template. Refusals are expected; crashes, hangs and undefined behaviour not.
#include <cstddef>
#include <cstdint>

#include "engine/engine.h"
#include "engine/files/scene_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = cm::fuzz::inputFile(data, size, "scene.json");
  cm::Engine engine;
  cm::installTemplateLoader(engine);
  engine.log().setSink([](const cm::LogEntry&) {});
  std::string error;
  const bool loaded = cm::loadSceneFile(engine, path, &error);
  cm::fuzz::check(loaded || !error.empty());
  engine.runFrames(3, 1.0f / 60);
  cm::instantiateTemplate(engine, path, {1, 2, 3}, cm::Quat::identity());
  engine.runFrames(2, 1.0f / 60);
  return 0;
}
