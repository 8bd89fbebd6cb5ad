// The driving level's ground ends 200 m from its centre in every direction;
// a car that got there used to drive off and fall for ever.
#include <gtest/gtest.h>

#include "engine/files/scene_file.h"
#include "engine/physics/colliders.h"
#include "engine/program/program.h"
#include "platform/physics.h"
#include "support/headless.h"

namespace cm {
namespace {

TEST(LevelEdge, WallsKeepWhatDrivesToTheEdgeOfTheGroundOnIt) {
  const Vec3 directions[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
  for (Vec3 dir : directions) {
    SCOPED_TRACE(testing::Message() << dir.x << " " << dir.z);
    test::Headless h;
    std::string error;
    ASSERT_TRUE(loadSceneFile(h.engine, contentDirectory() + "/scenes/level.json", &error)) << error;
    // A car-sized box at 30 m/s, 20 m short of the edge.
    SceneObject& box = h.object("runaway", dir * 180.0f + Vec3{0, 0.8f, 0});
    box.addComponent<BoxCollider>().size = {1.8f, 1.4f, 4};
    auto& body = h.add<Rigidbody>(box, "Rigidbody");
    body.mass = 1200;
    h.frames(1);
    body.setVelocity(dir * 30.0f);
    h.seconds(5);
    const Vec3 p = box.node().position();
    EXPECT_LT(std::max(std::fabs(p.x), std::fabs(p.z)), 200.0f);
    EXPECT_GT(p.y, 0.0f);
  }
}

}  // namespace
}  // namespace cm
