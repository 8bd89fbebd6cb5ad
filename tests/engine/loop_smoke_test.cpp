/*
 * Smoke test that a component's start hook runs once and its frame, step and late hooks once per
 * frame, with frames of 0.02 s that hold one physics step each.
 */
#include <gtest/gtest.h>

#include "support/headless.h"

namespace cm {
namespace {

struct Counter : Component {
  int frames = 0, steps = 0, lates = 0, starts = 0;
  void onStart() override { ++starts; }
  void onFrame() override { ++frames; }
  void onPhysicsStep() override { ++steps; }
  void onLateFrame() override { ++lates; }
};

TEST(LoopSmoke, RunsHooks) {
  test::Headless h;
  auto& c = h.object("a").addComponent<Counter>();
  h.frames(10, 0.02f);
  EXPECT_EQ(c.starts, 1);
  EXPECT_EQ(c.frames, 10);
  EXPECT_EQ(c.steps, 10);
  EXPECT_EQ(c.lates, 10);
}

}  // namespace
}  // namespace cm
