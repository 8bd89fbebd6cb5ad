// Inputs no real scene has: self-instantiating templates, very wide and
// very deep documents, numbers past the float range. Each must end in a
// clear refusal (or a correct load) in bounded time, never in a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/files/json.h"
#include "engine/files/scene_file.h"
#include "engine/files/scene_registry.h"
#include "support/headless.h"

namespace cm {
namespace {

namespace fs = std::filesystem;

// Instantiates its template in its creation or its start hook, and notes
// the frame of its start and first frame hooks.
struct TestSpawner : Component {
  Prefab what;
  bool inCreate = false;
  int startFrame = -1, firstFrameHook = -1;
  void onCreate() override {
    if (inCreate) spawn();
  }
  void onStart() override {
    startFrame = time().frameCount;
    if (!inCreate) spawn();
  }
  void onFrame() override {
    if (firstFrameHook < 0) firstFrameHook = time().frameCount;
  }
  void spawn() {
    if (!what.empty()) world().instantiate(what, {}, Quat::identity());
  }
  static void describe(TypeBuilder<TestSpawner>& t) {
    t.field("what", &TestSpawner::what);
    t.field("inCreate", &TestSpawner::inCreate);
  }
};
CM_REGISTER_COMPONENT(TestSpawner)

class BadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("carmech-bad-input-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }
  // A template of one object named `name` whose spawner instantiates `next` (none when empty).
  std::string spawnerTemplate(const std::string& name, const std::string& next, bool inCreate) {
    std::string fields = next.empty() ? "" : ", \"what\": \"@" + next + "\"";
    if (inCreate) fields += ", \"inCreate\": true";
    return write(name, R"({"objects": [{"name": ")" + name + R"(", "components": [{"type": "TestSpawner")" +
                           fields + "}]}]}");
  }
  static int objectsNamed(Engine& engine, const std::string& name) {
    int n = 0;
    for (const auto& o : engine.scene().objects()) n += o->alive() && o->name() == name;
    return n;
  }

  test::Headless h;
  fs::path dir_;
};

// A template that instantiates itself, directly or through another, used to
// spin inside the first frame (start hooks of new components ran in the
// same pass) or recurse without end (in creation hooks).
TEST_F(BadInput, TemplatesThatInstantiateThemselvesAreRefusedWithTheChain) {
  for (bool inCreate : {false, true}) {
    SCOPED_TRACE(inCreate ? "creation hook" : "start hook");
    const std::string a = spawnerTemplate("a.json", "b.json", inCreate);
    const std::string b = spawnerTemplate("b.json", "a.json", inCreate);
    const std::string self = spawnerTemplate("self.json", "self.json", inCreate);
    const std::string scene = write("scene.json", R"({"objects": [{"name": "s", "components": [
      {"type": "TestSpawner", "what": "@a.json"}, {"type": "TestSpawner", "what": "@self.json"}]}]})");
    test::Headless run;
    ASSERT_TRUE(loadSceneFile(run.engine, scene));
    run.frames(5);
    EXPECT_EQ(objectsNamed(run.engine, "a.json"), 1);
    EXPECT_EQ(objectsNamed(run.engine, "b.json"), 1);
    EXPECT_EQ(objectsNamed(run.engine, "self.json"), 1);
    EXPECT_EQ(run.errors(), 2) << run.allLog();
    const std::string itself = "the template instantiates itself (";
    EXPECT_EQ(run.log().countContaining(itself + a + " -> " + b + " -> " + a + ")"), 1) << run.allLog();
    EXPECT_EQ(run.log().countContaining(itself + self + " -> " + self + ")"), 1) << run.allLog();
  }
}

// A device or FIFO named as a scene or a template used to be read until
// memory ran out, or to block for ever; it is refused unread.
TEST_F(BadInput, DevicesAndFifosAreRefusedAsScenesAndTemplates) {
  const std::string fifo = (dir_ / "fifo.json").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), fifo}) {
    SCOPED_TRACE(path);
    test::Headless run;
    std::string error;
    EXPECT_FALSE(loadSceneFile(run.engine, path, &error));
    EXPECT_NE(error.find(path + ": is a "), std::string::npos) << error;
    ASSERT_TRUE(loadSceneFile(run.engine, write("scene.json", R"({"objects": [{"components": [
      {"type": "TestSpawner", "what": "@)" + path + R"("}]}]})")));
    run.frames(1);
    EXPECT_EQ(run.log().countContaining("cannot instantiate template: " + path + ": is a "), 1)
        << run.allLog();
  }
}

TEST_F(BadInput, TemplateNestingIsCappedWithTheChainInTheMessage) {
  for (int i = 0; i < 20; ++i)
    spawnerTemplate("t" + std::to_string(i) + ".json", i < 19 ? "t" + std::to_string(i + 1) + ".json" : "",
                    true);
  ASSERT_TRUE(h.engine.instantiate(Prefab{(dir_ / "t0.json").string()}, {}, Quat::identity()));
  int made = 0;
  for (int i = 0; i < 20; ++i) made += objectsNamed(h.engine, "t" + std::to_string(i) + ".json");
  EXPECT_EQ(made, 16);
  EXPECT_EQ(h.errors(), 1) << h.allLog();
  EXPECT_EQ(h.log().countContaining("templates nested more than 16 deep (" + (dir_ / "t0.json").string() +
                                    " -> " + (dir_ / "t1.json").string() + " -> "),
            1)
      << h.allLog();
}

// What a hook creates is started in the next pass of the same frame, before
// its first frame hook: the scene's spawner starts before the first pass and
// makes "mid", which starts in the frame-hook pass and makes "leaf", which
// starts in the late-frame pass and gets its first frame hook a frame later.
TEST_F(BadInput, ObjectsMadeByAStartHookStartBeforeTheirFirstFrameHook) {
  spawnerTemplate("leaf.json", "", false);
  spawnerTemplate("mid.json", "leaf.json", false);
  ASSERT_TRUE(loadSceneFile(h.engine, write("scene.json", R"({"objects": [{"name": "s", "components": [
      {"type": "TestSpawner", "what": "@mid.json"}]}]})")));
  h.frames(2);
  struct Case {
    const char* name;
    int startFrame, firstFrameHook;
  };
  for (const Case& c : {Case{"s", 1, 1}, Case{"mid.json", 1, 1}, Case{"leaf.json", 1, 2}}) {
    SCOPED_TRACE(c.name);
    Ref<SceneObject> o = h.engine.find(c.name);
    ASSERT_TRUE(o);
    const auto* spawner = o->findComponent<TestSpawner>();
    EXPECT_EQ(spawner->startFrame, c.startFrame);
    EXPECT_EQ(spawner->firstFrameHook, c.firstFrameHook);
  }
  EXPECT_EQ(h.errors(), 0) << h.allLog();
}

// Every member name of an object is checked against the others in one pass
// (it used to be a scan per member), so a wide object still finds its
// duplicate; a deep hierarchy links in one pass too.
TEST_F(BadInput, WideObjectsAndDeepHierarchiesLoadOrAreRefusedAtTheirPlace) {
  std::string wide = "{";
  for (int i = 0; i < 100000; ++i) wide += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",\n";
  try {
    parseJson(wide + "\"k7\": 0}");
    ADD_FAILURE() << "accepted";
  } catch (const JsonError& e) {
    EXPECT_EQ(e.pos.line, 100001);
    EXPECT_STREQ(e.what(), "member 'k7' appears twice");
  }
  EXPECT_EQ(parseJson(wide + "\"last\": 0}").members().size(), 100001u);

  // A chain 100,000 deep, listed leaf first, and a cycle at its far end.
  constexpr int kDepth = 100000;
  auto chain = [&](bool cycle) {
    std::string text = "{\"objects\": [\n";
    for (int i = kDepth - 1; i >= 0; --i) {
      text += "{\"id\": \"o" + std::to_string(i) + "\", \"name\": \"o" + std::to_string(i) + "\"";
      if (i > 0) text += ", \"parent\": \"#o" + std::to_string(i - 1) + "\"";
      if (i == 0 && cycle) text += ", \"parent\": \"#o" + std::to_string(kDepth - 1) + "\"";
      text += i ? "},\n" : "}\n]}";
    }
    return write("chain.json", text);
  };
  std::string error;
  ASSERT_TRUE(loadSceneFile(h.engine, chain(false), &error)) << error;
  Ref<SceneObject> root = h.engine.find("o0");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->node().parent(), nullptr);
  int depth = 0;
  for (const Node* n = &h.engine.find("o" + std::to_string(kDepth - 1))->node(); n->parent(); n = n->parent())
    ++depth;
  EXPECT_EQ(depth, kDepth - 1);
  const std::string path = chain(true);
  EXPECT_FALSE(loadSceneFile(h.engine, path, &error));
  EXPECT_NE(error.find(path + ":" + std::to_string(kDepth + 1) + ":"), std::string::npos)
      << error.substr(0, 200);
  EXPECT_NE(error.find("would make a cycle"), std::string::npos) << error.substr(0, 200);
}

TEST_F(BadInput, ChildrenKeepTheirFileOrderWhateverOrderTheParentsComeIn) {
  ASSERT_TRUE(loadSceneFile(h.engine, write("order.json", R"({"objects": [
    {"id": "c", "name": "c", "parent": "#p"}, {"id": "a", "name": "a", "parent": "#p"},
    {"id": "g", "name": "g", "parent": "#a"}, {"id": "p", "name": "p"}, {"id": "b", "name": "b", "parent": "#p"}]})")));
  const Node& p = h.engine.find("p")->node();
  ASSERT_EQ(p.childCount(), 3);
  EXPECT_EQ(p.child(0)->object().name(), "c");
  EXPECT_EQ(p.child(1)->object().name(), "a");
  EXPECT_EQ(p.child(2)->object().name(), "b");
  EXPECT_EQ(h.engine.find("g")->node().parent(), p.child(1));
}

TEST_F(BadInput, ASceneIndexOutsideTheIntRangeIsRefusedWithItsPlace) {
  for (const char* index : {"1e300", "2147483648", "0.5"}) {
    SCOPED_TRACE(index);
    const std::string path = write(
        "index.json", std::string("{\"scenes\": [\n{\"index\": ") + index + ", \"file\": \"menu.json\"}]}");
    SceneRegistry registry;
    std::string error;
    EXPECT_FALSE(registry.addFromIndex(path, error));
    EXPECT_EQ(error, path + ":2:11: a scene index is a whole number within the int range");
  }
}

// Numbers past the float range used to load as infinity; a byte-order mark
// used to be refused with a raw byte in the message.
TEST_F(BadInput, NumbersPastTheFloatRangeAreRefusedAndAByteOrderMarkIsSkipped) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {R"({"objects": [{"position": [1e39, 0, 0]}]})",
       ":1:28: position: expected a number within the float range, found 1e+39"},
      {R"({"objects": [{"components": [{"type": "Rigidbody", "mass": 1e39}]}]})",
       ":1:60: field 'mass' of Rigidbody on 'Object': expected a number within the float range, found 1e+39"},
      {R"({"objects": [{"components": [{"type": "Shape", "color": [1, -1e300, 0]}]}]})",
       ":1:61: field 'color' of Shape on 'Object': expected a number within the float range, found -1e+300"},
      {"\x01{}", ":1:1: unexpected byte 0x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = write("bad.json", c.text);
    std::string error;
    EXPECT_FALSE(loadSceneFile(h.engine, path, &error));
    EXPECT_NE(error.find(path + c.says), std::string::npos) << error;
  }
  std::string error;
  EXPECT_TRUE(
      loadSceneFile(h.engine, write("bom.json", "\xEF\xBB\xBF{\"objects\": [{\"name\": \"A\"}]}"), &error))
      << error;
  EXPECT_TRUE(h.engine.find("A"));
}

}  // namespace
}  // namespace cm
