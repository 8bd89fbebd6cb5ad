/*
 * Moves a sphere through a box trigger, first as a kinematic body placed by its node and then in
 * free fall, and counts the entries reported. EntryLog sits on the trigger's own object and stores
 * the tag of each collider handed to it, so the list's length is the entry count. Frames must run
 * after each move before the log is read.
 */
#include <gtest/gtest.h>

#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody_impl.h"
#include "support/headless.h"

namespace cm {
namespace {

struct EntryLog : Component {
  std::vector<std::string> tags;
  void onTriggerEnter(Collider& other) override { tags.push_back(other.colliderTag()); }
};

TEST(Trigger, ReportsOneEntryPerEntryWithTheEnteringCollider) {
  test::Headless h;
  SceneObject& volume = h.object("engine volume");
  auto& box = volume.addComponent<BoxCollider>();
  box.size = {1, 1, 1};
  box.isTrigger = true;
  auto& entries = volume.addComponent<EntryLog>();

  SceneObject& piston = h.object("piston", {0, 3, 0});
  piston.setTag("piston");
  piston.addComponent<SphereCollider>().radius = 0.1f;
  auto& rb = piston.addComponent<RigidbodyImpl>();
  rb.isKinematic = true;

  // A piston moved by its node in and out of the volume twice.
  for (int cycle = 0; cycle < 2; ++cycle) {
    // The box ends at y = 0.5 and the sphere adds 0.1, so they touch below 0.6: five frames inside
    // per cycle must log one entry.
    for (float y : {3.0f, 1.0f, 0.2f, 0.0f, -0.2f, 0.0f, 0.3f, 1.0f, 3.0f}) {
      piston.node().setPosition({0, y, 0});
      h.frames(1, 0.02f);
    }
  }
  h.frames(2, 0.02f);
  ASSERT_EQ(entries.tags.size(), 2u);
  EXPECT_EQ(entries.tags[0], "piston");
}

TEST(Trigger, SolidBodiesPassThroughATriggerOnTheirWay) {
  test::Headless h;
  SceneObject& volume = h.object("volume", {0, 2, 0});
  auto& box = volume.addComponent<BoxCollider>();
  box.size = {2, 0.5f, 2};
  box.isTrigger = true;
  auto& entries = volume.addComponent<EntryLog>();
  SceneObject& ball = h.object("ball", {0, 4, 0});
  ball.setTag("ball");
  ball.addComponent<SphereCollider>().radius = 0.2f;
  ball.addComponent<RigidbodyImpl>();
  h.seconds(1.5f, 0.02f);
  // Nothing solid lies below, so ending under 0 shows the trigger did not hold the ball.
  EXPECT_LT(ball.node().position().y, 0);
  ASSERT_EQ(entries.tags.size(), 1u);
  EXPECT_EQ(entries.tags[0], "ball");
}

}  // namespace
}  // namespace cm
