/*
 * Checks background scene loading through a SceneRegistry, which maps the indices and names in an
 * index file to scene files. The registry is filled first and then handed to the engine. After
 * that a load is requested through the engine's sceneLoading() and moves on only as frames are
 * run, with its outcome read from the returned progress object. Broken indexes are tested on a
 * registry alone, with no engine.
 */
#include "engine/files/scene_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/scene_loading.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace cm {
namespace {

namespace fs = std::filesystem;

// Starts a load of scene 1 from its creation hook and records the progress it sees each frame.
struct Loader : Component {
  std::shared_ptr<const SceneLoadProgress> op;
  // Owned by the test, because the component goes away with the menu scene at the swap and the
  // samples are read afterwards.
  std::vector<float>* seen = nullptr;
  void onStart() override { op = world().sceneLoading().loadSceneAsync(1); }
  // Records nothing until the load has been requested and the test has supplied a list.
  void onFrame() override {
    if (op && seen) seen->push_back(op->progress);
  }
};

class SceneRegistryTest : public ::testing::Test {
 protected:
  // The index names its files without a folder, and they are found beside the index itself. The
  // scene files are opened when a load runs, which lets a test rewrite level.json after this
  // setup.
  void SetUp() override {
    std::ofstream(dir_.path() / "index.json")
        << R"({"scenes": [{"index": 0, "name": "menu", "file": "menu.json"},
                          {"index": 1, "name": "level", "file": "level.json"}]})";
    std::ofstream(dir_.path() / "menu.json") << R"({"objects": [{"name": "Menu"}]})";
    std::ofstream(dir_.path() / "level.json") << R"({"scene": "level", "objects": [{"name": "Level"}]})";
    auto reg = std::make_unique<SceneRegistry>();
    std::string err;
    ASSERT_TRUE(reg->addFromIndex((dir_.path() / "index.json").string(), err)) << err;
    // Taken before the move, which leaves reg empty. The engine owns the registry from then on,
    // and this pointer only observes it.
    registry_ = reg.get();
    h.engine.setSceneLoading(std::move(reg));
  }

  test::Headless h;
  SceneRegistry* registry_ = nullptr;
  test::TempDir dir_{"carmech-registry"};
};

TEST_F(SceneRegistryTest, LoadsOverSeveralFramesAndSwapsAtTheEndOfAFrame) {
  std::vector<float> seen;
  auto& loader = h.object("Menu").addComponent<Loader>();
  loader.seen = &seen;
  int frames = 0;
  // The limit of 20 frames turns a load that never finishes into a failed assertion instead of an
  // endless loop.
  while (h.engine.find("Level").valid() == false && frames < 20) {
    h.frames(1);
    ++frames;
  }
  ASSERT_TRUE(h.engine.find("Level").valid());
  EXPECT_FALSE(h.engine.find("Menu").valid());
  EXPECT_EQ(registry_->activeSceneIndex(), 1);
  EXPECT_EQ(h.engine.scene().name(), "level");
  // Progress seen by frame hooks rises through several values below 1 before the swap.
  ASSERT_GE(seen.size(), 3u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  // The old scene's hooks do not get to see a finished load, since the swap removes their object
  // first.
  EXPECT_LT(seen.back(), 1.0f);
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(SceneRegistryTest, AFailedLoadIsReportedAndKeepsTheCurrentScene) {
  // Replaces the good level file from the setup with one naming an unknown component type, so the
  // fault shows up only once the load reads it.
  std::ofstream(dir_.path() / "level.json") << R"({"objects": [{"components": [{"type": "Nope"}]}]})";
  h.object("Menu");
  auto op = h.engine.sceneLoading().loadSceneAsync(1);
  // Two requests that fail at once in the same frame are both reported.
  auto missing = h.engine.sceneLoading().loadSceneAsync(7);
  auto unnamed = h.engine.sceneLoading().loadSceneAsync("nowhere");
  h.frames(6);
  EXPECT_TRUE(op->isDone && op->failed);
  EXPECT_NE(op->error.find("level.json:1:"), std::string::npos) << op->error;
  EXPECT_TRUE(missing->isDone && missing->failed);
  EXPECT_TRUE(unnamed->isDone && unnamed->failed);
  EXPECT_NE(unnamed->error.find("'nowhere'"), std::string::npos) << unnamed->error;
  EXPECT_TRUE(h.engine.find("Menu").valid());
  // One error for each of the three requests, so no failure is dropped or logged twice.
  EXPECT_EQ(h.errors(), 3);
}

TEST_F(SceneRegistryTest, ABrokenIndexIsRefusedWithThePlaceOfItsFault) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // An entry lacking a usable member is reported at its opening brace, column 13. The index "2"
  // counts as lacking because it is a string, while 1.5 is a number and is reported at its own
  // column, 23.
  const Case cases[] = {
      {R"({"scene": []})", ":1:1: expected an object with a \"scenes\" array"},
      {R"({"scenes": [{"index": 2, "name": "x"}]})", ":1:13: a scene entry needs \"file\""},
      {R"({"scenes": [{"index": "2", "file": "x.json"}]})", ":1:13: a scene entry needs"},
      {R"({"scenes": [{"index": 1.5, "file": "x.json"}]})", ":1:23: a scene index is a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = (dir_.path() / "broken.json").string();
    std::ofstream(path) << c.text;
    SceneRegistry reg;
    std::string err;
    EXPECT_FALSE(reg.addFromIndex(path, err));
    EXPECT_NE(err.find(path + c.expected), std::string::npos) << err;
  }
}

// Every scene the shipped index names loads in the background without a fault.
TEST(ShippedSceneIndex, EveryRegisteredSceneLoads) {
  auto reg = std::make_unique<SceneRegistry>();
  std::string err;
  ASSERT_TRUE(reg->addFromIndex(CARMECH_CONTENT_DIR "/scenes/index.json", err)) << err;
  // Fetched before the registry is moved into the engine, as reg is null afterwards.
  const auto entries = reg->entries();
  ASSERT_FALSE(entries.empty());
  test::Headless h;
  h.engine.setSceneLoading(std::move(reg));
  for (const auto& e : entries) {
    SCOPED_TRACE(e.file);
    // An entry with a negative index can only be asked for by name.
    auto op = e.index >= 0 ? h.engine.sceneLoading().loadSceneAsync(e.index)
                           : h.engine.sceneLoading().loadSceneAsync(e.name);
    // Each load gets up to ten frames and must finish before the next is requested, so the loads
    // do not overlap.
    for (int i = 0; i < 10 && !op->isDone; ++i) h.frames(1);
    EXPECT_TRUE(op->isDone && !op->failed) << op->error;
  }
  EXPECT_EQ(h.errors(), 0) << h.allLog();
}

}  // namespace
}  // namespace cm
