/*
 * Loads JSON scenes and templates into a headless engine and checks the live objects, the saved
 * text and the messages for refused input. Each test writes its input into a temporary folder,
 * except the last, which loads the shipped demo. Scene files go through loadSceneFile, which fills
 * an error string, while templates come in through instantiateTemplate or the engine's own
 * instantiate, which reports to the log. Inside a file objects refer to each other by "#id", but
 * the tests look them up by name once loaded.
 */
#include "engine/files/scene_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/files/json.h"
#include "platform/particles.h"
#include "platform/shape.h"
#include "platform/ui.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace cm {
namespace {

namespace fs = std::filesystem;

// Counts its creation and start hooks; registered so that test files can name it.
struct HookCounter : Component {
  // Kept per component, so each template instance can be checked for having had its own hooks run
  // exactly once.
  int created = 0, started = 0;
  void onCreate() override { ++created; }
  void onStart() override { ++started; }
  static void describe(TypeBuilder<HookCounter>&) {}
};
CM_REGISTER_COMPONENT(HookCounter)

class SceneFileTest : public ::testing::Test {
 protected:
  // Puts the text into the temporary folder and returns the full path, which the error checks need
  // because messages begin with it. An existing file of that name is overwritten. The stream is a
  // temporary, so it is flushed and closed at the end of its statement, before a loader opens the
  // file.
  std::string write(const std::string& name, const std::string& text) {
    std::string path = dir.file(name);
    std::ofstream(path) << text;
    return path;
  }

  test::Headless h;
  test::TempDir dir{"carmech-scenefile"};
};

// Ids differ from names here, so a reference resolved by name would fail. The mesh is given as a
// number and the blend as a name, which covers both ways of writing an enumeration.
const char* kGood = R"({
  "scene": "good",
  "objects": [
    {"id": "root", "name": "Root", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Shape", "mesh": 1, "radius": 0.25, "color": [1, 0, 0], "blend": "Transparent"}]},
    {"id": "label", "name": "Label", "parent": "#root", "position": [0, 1, 0], "tag": "piston",
     "components": [{"type": "Text", "text": "hello"}]},
    {"id": "btn", "name": "Button", "active": false,
     "components": [{"type": "Button", "label": "Go",
                     "onClick": {"target": "#label", "component": "Text", "operation": "none"}}]}
  ]
})";

TEST_F(SceneFileTest, LoadsObjectsHierarchyPoseAndFields) {
  std::string err;
  ASSERT_TRUE(loadSceneFile(h.engine, write("good.json", kGood), &err)) << err;
  auto root = h.engine.find("Root");
  auto label = h.engine.find("Label");
  ASSERT_TRUE(root && label);
  EXPECT_EQ(h.engine.scene().name(), "good");
  EXPECT_EQ(label->node().parent(), &root->node());
  // The child's local offset (0, 1, 0) is carried by the parent's pose.
  Vec3 p = label->node().position();
  // The root stands at (1, 2, 3) and is turned about the up axis. The offset (0, 1, 0) lies along
  // that axis, so the turn leaves it as it is and the label ends at (1, 3, 3).
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 3, 1e-5);
  EXPECT_NEAR(p.z, 3, 1e-5);
  EXPECT_EQ(label->tag(), "piston");
  EXPECT_EQ(label->findComponent<Text>()->text, "hello");
  EXPECT_EQ(root->findComponent<Shape>()->mesh, Shape::Mesh::Cylinder);
  EXPECT_EQ(root->findComponent<Shape>()->blend, Shape::Blend::Transparent);
  // Holds both if find passes over inactive objects and if it returns the button with its own
  // active flag off.
  EXPECT_FALSE(h.engine.find("Button").valid() && h.engine.find("Button")->activeSelf());
}

TEST_F(SceneFileTest, SavingARunningSceneWritesItsSceneDataOnly) {
  ASSERT_TRUE(loadSceneFile(h.engine, write("good.json", kGood)));
  auto root = h.engine.find("Root");
  auto label = h.engine.find("Label");
  h.frames(3);
  // What the scene's components might do while it runs: make objects, spawn a
  // template, put a pivot between an object and its parent.
  h.object("Made at run time");
  std::string tpl = write("tpl.json", R"({"objects": [{"name": "Spawned"}]})");
  ASSERT_TRUE(h.engine.instantiate(Prefab{tpl}, {3, 0, 0}, Quat::identity()));
  // The pivot is raised and tilted, so leaving its pose out of the saved label would shift the
  // label visibly.
  SceneObject& pivot = h.object("Pivot", {0, 4, 0});
  pivot.node().setRotation(Quat::euler(0, 0, 30));
  pivot.node().setParent(&root->node(), true);
  label->node().setParent(&pivot.node(), true);
  // Taken after both reparentings, so the comparison below is with where the label stood when it
  // was saved.
  const Vec3 labelAt = label->node().position();

  std::string saved = (dir.path() / "saved" / "again.json").string(), err;
  fs::create_directories(dir.path() / "saved");
  ASSERT_TRUE(saveSceneFile(h.engine, saved, &err)) << err;
  // A second engine holds nothing of the running scene, so whatever is found in it came from the
  // saved file.
  test::Headless fresh;
  ASSERT_TRUE(loadSceneFile(fresh.engine, saved, &err)) << err;
  std::vector<std::string> names;
  for (const auto& o : fresh.engine.scene().objects()) names.push_back(o->name());
  // The list is exact and ordered: the run-time object, the spawned template and the pivot must be
  // absent, and the file's three objects keep their order.
  EXPECT_EQ(names, (std::vector<std::string>{"Root", "Label", "Button"}));
  auto again = fresh.engine.find("Label");
  // At the time of saving the label hung under the pivot. The file has to name Root as its parent
  // again, with a local pose that takes in the pivot's, or the position checks below would fail.
  EXPECT_EQ(again->node().parent(), &fresh.engine.find("Root")->node());
  EXPECT_NEAR(again->node().position().x, labelAt.x, 1e-4);
  EXPECT_NEAR(again->node().position().y, labelAt.y, 1e-4);
  EXPECT_NEAR(again->node().position().z, labelAt.z, 1e-4);
  EXPECT_EQ(again->findComponent<Text>()->text, "hello");
}

TEST_F(SceneFileTest, RefusedFilesNameThePlaceAndLeaveTheSceneAlone) {
  struct Case {
    const char* what;
    std::string text;
    const char* place;    // expected "line:col" in the message
    const char* message;  // expected part of the message
  };
  const Case cases[] = {
      {"unknown type", R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})", ":1:50",
       "unknown component type 'Nope'"},
      {"unknown field", "{\"objects\": [\n  {\"components\": [{\"type\": \"Text\", \"txt\": \"x\"}]}]}",
       ":2:43", "unknown field 'txt'"},
      {"wrong kind", "{\"objects\": [\n{\"components\": [{\"type\": \"Text\", \"fontSize\": \"big\"}]}]}",
       ":2:46", "expected a number, found a string"},
      {"dangling reference",
       R"({"objects": [{"components": [{"type": "Button", "onClick": {"target": "#ghost"}}]}]})", ":1:71",
       "#ghost names no object"},
      {"truncated", "{\"objects\": [\n  {\"name\": \"A\"", ":2:15",
       "unexpected end of file inside an object"},
      {"integer out of range", R"({"objects": [{"components": [{"type": "Shape", "teeth": 1e10}]}]})",
       ":1:57", "expected an integer from -2147483648 to 2147483647, found 10000000000"},
      {"unknown enumeration name", R"({"objects": [{"components": [{"type": "Shape", "mesh": "Cube"}]}]})",
       ":1:56", "unknown name 'Cube' (expected one of Box, Cylinder"},
      {"wrong kind of reference target",
       R"({"objects": [{"id": "a"}, {"components": [{"type": "FPS", "fpsdisp": "#a"}]}]})", ":1:70",
       "has no"},
      {"reference given as a number", R"({"objects": [{"components": [{"type": "FPS", "fpsdisp": 5}]}]})",
       ":1:57", "expected a reference \"#id\", found a number"},
      {"template named without its @", R"({"objects": [{"components": [{"type": "levlemanager",
        "cars": ["car1.json"]}]}]})",
       ":2:18", "expected a template \"@path\""},
      {"missing template file", R"({"objects": [{"components": [{"type": "levlemanager",
        "cars": ["@nowhere.json"]}]}]})",
       ":2:18", "nowhere.json does not exist"},
      {"misspelt object member", R"({"objects": [{"name": "A", "positon": [0, 1, 0]}]})", ":1:39",
       "unknown member 'positon' of an object"},
      {"id used twice", R"({"objects": [{"id": "a"}, {"id": "b"}, {"id": "a"}]})", ":1:47",
       "id 'a' is used twice"},
      {"misspelt scene member", R"({"scnee": "x", "objects": []})", ":1:11", "unknown member 'scnee'"},
      {"active flag not a boolean", R"({"objects": [{"active": 1}]})", ":1:25",
       "\"active\" must be true or false"},
      {"component entry without a type", R"({"objects": [{"components": [{"Type": "Text"}]}]})", ":1:30",
       "needs a \"type\" string"},
      {"object its own parent", R"({"objects": [{"id": "a", "parent": "#a"}]})", ":1:36",
       "would make a cycle"},
      {"parent cycle through two objects",
       R"({"objects": [{"id": "a", "parent": "#b"}, {"id": "b", "parent": "#a"}]})", ":1:65",
       "would make a cycle"},
      {"parent cycle through three objects",
       "{\"objects\": [\n{\"id\": \"a\", \"parent\": \"#c\"},\n{\"id\": \"b\", \"parent\": \"#a\"},\n"
       "{\"id\": \"c\", \"parent\": \"#b\"}]}",
       ":4:23", "would make a cycle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Loaded anew for each case, so every refusal is tested against the same known scene and no
    // case depends on the one before.
    ASSERT_TRUE(loadSceneFile(h.engine, write("good.json", kGood)));
    const size_t before = h.engine.scene().objects().size();
    std::string path = write("bad.json", c.text), err;
    EXPECT_FALSE(loadSceneFile(h.engine, path, &err));
    EXPECT_NE(err.find(path + c.place), std::string::npos) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // An unchanged count shows that nothing was added, and Root still being found shows that the
    // old scene was not swapped out.
    EXPECT_EQ(h.engine.scene().objects().size(), before);
    EXPECT_TRUE(h.engine.find("Root").valid());
  }
}

TEST_F(SceneFileTest, TemplatesInstantiateAtAPoseWithFreshObjects) {
  std::string tpl = write("tpl.json", R"({"objects": [
    {"id": "body", "name": "Body", "position": [0, 0, 1]},
    {"id": "wheel", "name": "Wheel", "parent": "#body", "position": [1, 0, 0]}]})");
  Quat turn = Quat::euler(0, 90, 0);
  auto a = instantiateTemplate(h.engine, tpl, {10, 0, 0}, turn);
  auto b = instantiateTemplate(h.engine, tpl, {-10, 0, 0}, Quat::identity());
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.tryGet(), b.tryGet());
  // Root offset (0, 0, 1) turned by +90 degrees about up lands on +x.
  Vec3 p = a->node().position();
  // The template's own root position is kept as an offset from the requested pose: x is 10 + 1 =
  // 11.
  EXPECT_NEAR(p.x, 11, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  // The wheel's offset (1, 0, 0) is turned to (0, 0, -1) and added to the body at (11, 0, 0),
  // which gives (11, 0, -1).
  Vec3 w = a->node().child(0)->position();
  EXPECT_NEAR(w.x, 11, 1e-5);
  EXPECT_NEAR(w.z, -1, 1e-5);
}

TEST_F(SceneFileTest, TemplateInstancesGetFreshObjectsHooksAndReferencesWithinThemselves) {
  std::string tpl = write("car.json", R"({"objects": [
    {"id": "body", "name": "Body", "components": [{"type": "HookCounter"}, {"type": "Text"}]},
    {"id": "btn", "name": "Horn", "parent": "#body", "components": [{"type": "Button",
      "onClick": {"target": "#body", "component": "Text", "operation": "none"}}]}]})");
  // The engine's own loader, as a component calling world().instantiate() gets it.
  auto a = h.engine.instantiate(Prefab{tpl}, {5, 0, 0}, Quat::identity());
  auto b = h.engine.instantiate(Prefab{tpl}, {-5, 0, 0}, Quat::identity());
  ASSERT_TRUE(a && b) << h.allLog();
  for (SceneObject* car : {a.tryGet(), b.tryGet()}) {
    // Creation hooks have already run when instantiate returns, as no frame has passed yet.
    EXPECT_EQ(car->findComponent<HookCounter>()->created, 1);
    Button* horn = car->node().child(0)->object().findComponent<Button>();
    ASSERT_NE(horn, nullptr);
    // "#body" must lead to the body of the same instance. If ids were shared between instances,
    // the second car's horn would point at the first car.
    EXPECT_EQ(horn->onClick.target.tryGet(), car);
  }
  h.frames(1);
  EXPECT_EQ(a->findComponent<HookCounter>()->started, 1);
  EXPECT_EQ(h.errors(), 0);
}

// Object A is valid and comes first, so the unchanged count shows that the whole template is
// checked before any of it enters the scene. The place 2:27 is the opening quote of "#nobody", and
// it is logged once.
TEST_F(SceneFileTest, ARefusedTemplateAddsNothingAndLogsThePlace) {
  std::string tpl = write(
      "broken.json", "{\"objects\": [{\"name\": \"A\"},\n  {\"name\": \"B\", \"parent\": \"#nobody\"}]}");
  const size_t before = h.engine.scene().objects().size();
  EXPECT_FALSE(h.engine.instantiate(Prefab{tpl}, {}, Quat::identity()));
  EXPECT_EQ(h.engine.scene().objects().size(), before);
  EXPECT_EQ(h.log().countContaining(tpl + ":2:27"), 1) << h.allLog();
}

// The shipped demo: its crate falls and comes to rest on the ground, its button throws sparks.
TEST_F(SceneFileTest, TheDemoSceneMovesAndItsButtonWorks) {
  std::string err;
  ASSERT_TRUE(loadSceneFile(h.engine, CARMECH_CONTENT_DIR "/scenes/demo.json", &err)) << err;
  auto crate = h.engine.find("Crate");
  ASSERT_TRUE(crate);
  h.seconds(4);
  // Resting on the ground (top face at y = 0): its centre lies between half an edge and half a diagonal up.
  EXPECT_GT(crate->node().position().y, 0.35f);
  EXPECT_LT(crate->node().position().y, 0.75f);
  // The press acts at once: the particles are counted with no frame run in between, so none has
  // had time to expire.
  h.engine.find("Sparks button")->findComponent<Button>()->press();
  EXPECT_EQ(h.engine.find("Sparks")->findComponent<ParticleEmitter>()->particleCount(), 40);
  EXPECT_EQ(h.errors(), 0) << h.allLog();
}

}  // namespace
}  // namespace cm
