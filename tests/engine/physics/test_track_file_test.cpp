#include <gtest/gtest.h>

#include "engine/files/scene_file.h"
#include "engine/physics/physics_world.h"
#include "support/test_track.h"

namespace cm {
namespace {

// The scene file and the code builder describe the same ground: rays down at
// sample points over the flat, the slope and the bumps hit at the same heights.
TEST(TestTrackFile, MatchesTheCodeBuilder) {
  test::Headless fromFile, fromCode;
  std::string error;
  ASSERT_TRUE(
      loadSceneFile(fromFile.engine, std::string(CARMECH_CONTENT_DIR) + "/scenes/test_track.json", &error))
      << error;
  test::buildTestTrack(fromCode);
  fromFile.frames(1, 0.02f);
  fromCode.frames(1, 0.02f);
  auto heightAt = [](test::Headless& h, float x, float z) {
    RayHit hit;
    auto& w = h.engine.ensureSystem<PhysicsWorld>();
    EXPECT_TRUE(w.raycast(btVector3(x, 20, z), btVector3(x, -5, z), -1, hit));
    return hit.point.y;
  };
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{30, 0, 10}, Vec3{30, 0, 35}, Vec3{-30, 0, 14}, Vec3{-30, 0, 14.1f}}) {
    SCOPED_TRACE(p.z);
    EXPECT_NEAR(heightAt(fromFile, p.x, p.z), heightAt(fromCode, p.x, p.z), 1e-4f);
  }
  EXPECT_NEAR(heightAt(fromCode, 30, 10), test::TestTrack::slopeHeight(10), 1e-3f);
  EXPECT_NEAR(heightAt(fromCode, -30, 14), test::TestTrack::bumpRadius, 1e-3f);
}

}  // namespace
}  // namespace cm
