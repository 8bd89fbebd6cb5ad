/*
 * Moves a tagged piston and a con-rod in and out of a trigger volume and counts the flames, to
 * show that a flash comes from a piston's entry and not from the other part passing through.
 */
#include "feedback/engieneffect.h"

#include <gtest/gtest.h>

#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody_impl.h"
#include "support/feedback_builder.h"

namespace cm {
namespace {

TEST(EngineFlame, OnlyPistonsEnteringTheVolumeFlashTheFlame) {
  test::Headless h;
  SceneObject& chamber = h.object("combustion chamber");
  auto& volume = chamber.addComponent<BoxCollider>();
  volume.size = {1, 1, 1};
  volume.isTrigger = true;
  auto& effect = chamber.addComponent<engieneffect>();
  auto& flames = test::addEmitter(h, chamber, "flames");
  flames.startLifetime = 100;  // the count of flames is the count of flashes
  effect.flames = flames;

  // Two moving parts on kinematic bodies: a piston and an untagged con-rod.
  auto part = [&](const char* name, const char* tag) -> SceneObject& {
    SceneObject& o = h.object(name, {0, 3, 0});
    o.setTag(tag);
    o.addComponent<SphereCollider>().radius = 0.1f;
    o.addComponent<RigidbodyImpl>().isKinematic = true;
    return o;
  };
  SceneObject& piston = part("piston", "piston");
  SceneObject& rod = part("rod", "conrod");
  // Each stroke goes from y 3, clear of the volume's half height of 0.5, to 0 and back: one entry
  // and one exit. Three strokes must give 3 flames, not 6.
  for (int stroke = 0; stroke < 3; ++stroke)
    for (float y : {3.0f, 0.0f, 3.0f}) {
      piston.node().setPosition({0, y, 0});
      // Offset by 0.2 the rod still goes inside, so only its tag sets it apart.
      rod.node().setPosition({0.2f, y, 0});
      h.frames(1, 0.02f);
    }
  h.frames(1, 0.02f);
  EXPECT_EQ(flames.particleCount(), 3);
  EXPECT_EQ(h.log().countContaining("emit"), 3);
  EXPECT_EQ(h.errors(), 0) << h.allLog();
}

}  // namespace
}  // namespace cm
