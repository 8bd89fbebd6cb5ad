// When the shadow map may be kept: nothing moved by more than the tolerance
// anywhere on a caster's mesh, and the light's square and the casters are the
// same ones; any other change draws it again.
#include <gtest/gtest.h>

#include <functional>

#include "frontend/render/shadow_casters.h"
#include "support/headless.h"

namespace cm::frontend {
namespace {

constexpr float kTolerance = 0.005f;  // m

struct Change {
  const char* what;
  std::function<void(DrawItem& item, Shape& shape, Mat4& light)> apply;
  bool redraw;
};

TEST(ShadowCasters, KeepTheMapUntilAPointOfACasterMovesPastTheTolerance) {
  const Change changes[] = {
      {"nothing", [](DrawItem&, Shape&, Mat4&) {}, false},
      {"a shift under the tolerance", [](DrawItem& i, Shape&, Mat4&) { i.model.m[12] += 0.004f; }, false},
      {"a shift past it", [](DrawItem& i, Shape&, Mat4&) { i.model.m[13] += 0.006f; }, true},
      // A 4 m bar turned by 0.2°: its middle barely moves, its ends 7 mm.
      {"a small turn of a long bar",
       [](DrawItem& i, Shape&, Mat4&) { i.model = trs({1, 0, 0}, Quat::euler(0, 0.2f, 0), Vec3::one()); }, true},
      {"a longer bar", [](DrawItem&, Shape& s, Mat4&) { s.size.z = 4.5f; }, true},
      {"the light's square moved a texel", [](DrawItem&, Shape&, Mat4& light) { light.m[12] += 0.01f; }, true},
  };
  for (const Change& c : changes) {
    test::Headless h;
    Shape& bar = h.object("bar").addComponent<Shape>();
    bar.size = {0.1f, 0.1f, 4.0f};
    DrawItem item;
    item.shape = &bar;
    item.model = trs({1, 0, 0}, Quat::identity(), Vec3::one());
    Mat4 light = orthographic(10, 10, 0, 80);
    ShadowCasters casters;
    EXPECT_TRUE(casters.changed(light, {&item}, kTolerance)) << "nothing drawn yet";
    casters.record(light, {&item});
    c.apply(item, bar, light);
    EXPECT_EQ(casters.changed(light, {&item}, kTolerance), c.redraw) << c.what;
    // Another caster, or one fewer, always draws again.
    DrawItem other = item;
    EXPECT_TRUE(casters.changed(light, {&item, &other}, kTolerance)) << c.what;
    EXPECT_TRUE(casters.changed(light, {}, kTolerance)) << c.what;
  }
}

}  // namespace
}  // namespace cm::frontend
