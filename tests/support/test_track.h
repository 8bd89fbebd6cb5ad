// The test track, built in code: flat ground (top at y = 0), a 10° slope
// rising along +z, and a lane of low bumps. Used by the physics tests and
// benchmarks; content/scenes/test_track.json holds the same layout as a scene file.
#pragma once

#include <cmath>

#include "engine/physics/colliders.h"
#include "support/headless.h"

namespace cm::test {

struct TestTrack {
  // The slope: its lower edge meets the ground at z = slopeStartZ across
  // x in [slopeX − 5, slopeX + 5]; it climbs at slopeDegrees over 40 m.
  static constexpr float slopeX = 30;
  static constexpr float slopeStartZ = 0;
  static constexpr float slopeDegrees = 10;
  static constexpr float slopeLength = 40;
  // Bumps: half-sunk cylinders of bumpRadius across x in [bumpsX − 3, bumpsX + 3] at these z.
  static constexpr float bumpsX = -30;
  static constexpr float bumpRadius = 0.12f;
  static constexpr float bumpZ[3] = {10, 14, 19};

  // Height of the slope's surface at z (on its lane).
  static float slopeHeight(float z) { return (z - slopeStartZ) * std::tan(slopeDegrees * kDeg2Rad); }
  // Uphill direction of the slope and its surface point at distance d along it.
  static Vec3 slopePoint(float d) {
    return {slopeX, d * std::sin(slopeDegrees * kDeg2Rad),
            slopeStartZ + d * std::cos(slopeDegrees * kDeg2Rad)};
  }
};

inline void buildTestTrack(Headless& h) {
  SceneObject& ground = h.object("ground", {0, -1, 0});
  ground.addComponent<BoxCollider>().size = {400, 2, 400};

  // A 1 m thick slab tilted about x, its top face through the slope line.
  const float a = TestTrack::slopeDegrees * kDeg2Rad;
  const float half = TestTrack::slopeLength / 2;
  Vec3 topMid = TestTrack::slopePoint(half);
  Vec3 normal{0, std::cos(a), -std::sin(a)};
  SceneObject& slope = h.object("slope", topMid - normal * 0.5f);
  slope.node().setRotation(Quat::angleAxis(-TestTrack::slopeDegrees, Vec3::right()));
  slope.addComponent<BoxCollider>().size = {10, 1, TestTrack::slopeLength};

  for (float z : TestTrack::bumpZ) {
    SceneObject& bump = h.object("bump", {TestTrack::bumpsX, 0, z});
    auto& c = bump.addComponent<CylinderCollider>();
    c.radius = TestTrack::bumpRadius;
    c.height = 6;
    c.direction = 0;
  }
}

}  // namespace cm::test
