#include <gtest/gtest.h>

#include "platform/reflect.h"
#include "support/headless.h"

namespace cm {

// Uses its references in its frame hook, counting how far each call got.
struct MissingRefProbe : Component {
  Ref<Node> target;
  Array<float> values;
  int index = 0;
  int reached = 0;
  int finished = 0;

  void onFrame() override {
    ++reached;
    target->setPosition({1, 2, 3});
    float v = values[index];
    (void)v;
    ++finished;
  }
  static void describe(TypeBuilder<MissingRefProbe>& t) {
    t.field("target", &MissingRefProbe::target);
    t.field("values", &MissingRefProbe::values);
    t.field("index", &MissingRefProbe::index);
  }
};
CM_REGISTER_COMPONENT(MissingRefProbe)

namespace {

struct Ticker : Component {
  int frames = 0;
  void onFrame() override { ++frames; }
};

struct MissingReferenceTest : testing::Test {
  test::Headless h;
  SceneObject& car = h.object("car");
  MissingRefProbe& probe = car.addComponent<MissingRefProbe>();
  Ticker& sibling = car.addComponent<Ticker>();
  SceneObject& other = h.object("other");

  void SetUp() override {
    probe.target = other.node();
    probe.values = Array<float>{1, 2};
  }
  // One error per hook call, naming component, object, hook and field; the rest of the call skipped.
  void expectOneErrorPerFrame(const std::string& field, const std::string& what) {
    h.frames(3);
    EXPECT_EQ(h.errors(), 3) << h.allLog();
    EXPECT_EQ(probe.reached, 3);
    EXPECT_EQ(probe.finished, 0);
    EXPECT_EQ(sibling.frames, 3);
    const std::string& msg = h.log().entries().back().message;
    for (const std::string& part : {std::string("MissingRefProbe"), std::string("'car'"),
                                    std::string("frame"), "'" + field + "'", what})
      EXPECT_NE(msg.find(part), std::string::npos) << "'" << part << "' missing in: " << msg;
  }
};

TEST_F(MissingReferenceTest, AllSetRunsThrough) {
  h.frames(2);
  EXPECT_EQ(h.errors(), 0) << h.allLog();
  EXPECT_EQ(probe.finished, 2);
  EXPECT_EQ(other.node().position(), Vec3(1, 2, 3));
}

TEST_F(MissingReferenceTest, EmptyReference) {
  probe.target = nullptr;
  expectOneErrorPerFrame("target", "not assigned");
}

TEST_F(MissingReferenceTest, DestroyedObjectsReference) {
  h.frames(1);
  h.engine.destroy(other);
  h.frames(1);  // the object's memory is released at the end of this frame
  probe.reached = probe.finished = sibling.frames = 0;
  h.log().clear();
  expectOneErrorPerFrame("target", "destroyed");
}

TEST_F(MissingReferenceTest, IndexOutsideTheArray) {
  for (int bad : {2, -1}) {
    SCOPED_TRACE(bad);
    probe.index = bad;
    probe.reached = probe.finished = sibling.frames = 0;
    h.log().clear();
    expectOneErrorPerFrame("values", "index " + std::to_string(bad));
  }
}

// A fixed reference takes effect on the next call: nothing sticks from the failed ones.
TEST_F(MissingReferenceTest, NextCallStartsAfresh) {
  probe.target = nullptr;
  h.frames(2);
  probe.target = other.node();
  h.frames(2);
  EXPECT_EQ(h.errors(), 2);
  EXPECT_EQ(probe.finished, 2);
}

// Hooks that change the scene while the engine walks it (destroying, re-parenting,
// adding components, creating objects) must not upset the walk.
struct Meddler : Component {
  void onDisable() override {
    object().addComponent<Ticker>();
    world().createObject("made while disabling").addComponent<Ticker>();
    if (Node* c = node().child(0)) c->setParent(nullptr, true);
  }
};

TEST(SceneChangesDuringHooks, DestroyDeactivateAndSceneSwapSurviveMeddlingHooks) {
  test::Headless h;
  for (int round = 0; round < 3; ++round) {
    SceneObject& a = h.object("a");
    for (int i = 0; i < 4; ++i) a.addComponent<Meddler>();
    for (int i = 0; i < 3; ++i) h.object("kid").node().setParent(&a.node());
    if (round == 0) h.engine.destroy(a);
    if (round == 1) a.setActive(false);
    if (round == 2) h.engine.replaceScene(std::make_unique<Scene>("next"), {});
    h.frames(2);
  }
  EXPECT_EQ(h.errors(), 0) << h.allLog();
}

}  // namespace
}  // namespace cm
