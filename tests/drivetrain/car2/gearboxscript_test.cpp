/*
 * Checks how a gear number turns into spin rates for the shafts and gears and into sliding of the
 * three dog sets. A fixture wires the script's parts before it builds the scene. The tests then
 * either call contowheels directly to read the rates, or run frames to see the start rate, the
 * lower shaft and the glide.
 */
#include "drivetrain/car2/gearboxscript.h"

#include <gtest/gtest.h>

#include <array>

#include "support/headless.h"

namespace cm {
namespace {

// A gearbox with five lay gears whose spinners have no wheel: only their rates are read.
struct GearboxFixture {
  test::Headless h;
  gearboxscript* box = nullptr;
  std::array<SceneObject*, 3> dogs{};

  explicit GearboxFixture(int sceneGear = 1) {
    auto spinner = [&](const char* name) {
      return Ref<SetRotationByRPM>(h.object(name).addComponent<SetRotationByRPM>());
    };
    SceneObject& o = h.staged("gearbox");
    box = &o.addComponent<gearboxscript>();
    box->gear = sceneGear;
    box->upshaft = spinner("upper");
    box->downshaft = spinner("lower");
    for (int i = 0; i < 5; ++i) box->downgears.push_back(spinner("lay"));
    box->idel = spinner("idler");
    box->reverse = spinner("reverse");
    box->diff = spinner("diff");
    SceneObject& housing = h.object("housing");
    // The homes differ so that a target measured from zero or from another set's home would fail.
    // The settling test repeats these numbers, so change both together.
    const float homes[3] = {2, -3, 7};
    for (int i = 0; i < 3; ++i) {
      dogs[i] = &h.object("dog");
      dogs[i]->node().setParent(&housing.node(), false);
      dogs[i]->node().setLocalPosition({0.5f, 0.25f, homes[i]});
    }
    box->dogset1 = dogs[0];
    box->dogset2 = dogs[1];
    box->dogset3 = dogs[2];
    h.build();
  }
  float dogZ(int i) const { return dogs[i]->node().localPosition().z; }
};

TEST(Gearbox, RatesPerGear) {
  struct Row {
    int gear;
    float upper;
    std::array<float, 5> lay;
    float idler, reverse;
  };
  // Integer divisions: 30 / 4 = 7, 5 / 2 = 2, 5 / 4 = 1; in reverse no lay gear is the engaged one.
  const Row rows[] = {
      {-1, -30, {10, 20, 30, 40, 50}, 10, -5},    {1, 30, {-10, -20, -30, -40, -50}, -10, 5},
      {2, 15, {-10, -10, -30, -40, -50}, -20, 2}, {3, 10, {-10, -20, -10, -40, -50}, -30, 1},
      {4, 7, {-10, -20, -30, -10, -50}, -40, 1},  {5, 6, {-10, -20, -30, -40, -10}, -50, 1},
  };
  // One gearbox serves all rows, so each call must also undo the row before: lay[1] is -10 in gear
  // 2 and must be back at -20 in gear 3.
  GearboxFixture f;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.gear);
    f.box->gear = r.gear;
    f.box->contowheels();
    EXPECT_FLOAT_EQ(f.box->upshaft->RotationMultiplier, r.upper);
    for (int i = 0; i < 5; ++i)
      EXPECT_FLOAT_EQ(f.box->downgears[i]->RotationMultiplier, r.lay[i]) << "lay " << i;
    EXPECT_FLOAT_EQ(f.box->idel->RotationMultiplier, r.idler);
    EXPECT_FLOAT_EQ(f.box->reverse->RotationMultiplier, r.reverse);
  }
}

TEST(Gearbox, LowerShaftTurnsAtMinusTenEveryFrame) {
  GearboxFixture f;
  f.box->downshaft->RotationMultiplier = 3;
  f.h.frames(1);
  EXPECT_FLOAT_EQ(f.box->downshaft->RotationMultiplier, -10);
}

TEST(Gearbox, StartRateOfTheUpperShaft) {
  // The sign is opposite to what contowheels gives for the same gear. The division is again an
  // integer one, -30 / 4 = -7, and gear 0 must yield 0.
  for (auto [sceneGear, expected] : {std::pair{1, -30.0f}, {4, -7.0f}, {-1, 30.0f}, {0, 0.0f}}) {
    GearboxFixture f(sceneGear);
    f.h.frames(1);
    EXPECT_FLOAT_EQ(f.box->upshaft->RotationMultiplier, expected) << "scene gear " << sceneGear;
  }
}

TEST(Gearbox, DogSetsSettleAtTheGearsPosition) {
  struct Row {
    int gear;
    std::array<float, 3> offset;
  };
  const Row rows[] = {{-1, {0, 0, -15}}, {-3, {0, 0, -15}}, {0, {0, 0, 0}},   {1, {15, 0, 0}},
                      {2, {-15, 0, 0}},  {3, {0, 15, 0}},   {4, {0, -15, 0}}, {5, {0, 0, 15}}};
  const float homes[3] = {2, -3, 7};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.gear);
    GearboxFixture f;
    f.box->gear = r.gear;
    // At 1/30 of the gap per 1/60 s frame, 15 * (29/30)^600 is about 2e-8, far inside the
    // tolerance.
    f.h.seconds(10);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(f.dogZ(i), homes[i] + r.offset[i], 1e-3f) << "dog set " << i + 1;
      // The target lies on the parent's z axis, so the set is pulled onto it.
      EXPECT_NEAR(f.dogs[i]->node().localPosition().x, 0, 1e-4f);
      EXPECT_NEAR(f.dogs[i]->node().localPosition().y, 0, 1e-4f);
    }
  }
}

TEST(Gearbox, DogSetGlidesAcrossHomeWithoutSnapping) {
  GearboxFixture f;
  f.box->gear = 1;
  f.h.seconds(10);
  f.box->gear = 2;
  const float home = 2;
  // Each 1/60 s frame covers 2/60 of the remaining distance from home + 15 to home - 15.
  f.h.frames(1);
  EXPECT_NEAR(f.dogZ(0), home + 15 - 30 * (2.0f / 60), 1e-3f);
  // After 30 frames about 30 * (29/30)^30 = 10.9 of the way is left, which puts the set near -2.1:
  // past home at 2, still short of -13.
  f.h.frames(29);
  EXPECT_GT(f.dogZ(0), home - 15);
  EXPECT_LT(f.dogZ(0), home);
}

TEST(Gearbox, GearsAboveFiveLeaveTheDogSetsWhereTheyAre) {
  GearboxFixture f;
  f.box->gear = 3;
  // Twenty frames stop set 2 in mid-glide, near 4.4 on its way from -3 to 12, so any further
  // movement would break the exact comparison below.
  f.h.frames(20);
  const std::array<Vec3, 3> before = {f.dogs[0]->node().localPosition(), f.dogs[1]->node().localPosition(),
                                      f.dogs[2]->node().localPosition()};
  for (int g : {6, 9}) {
    f.box->gear = g;
    f.h.frames(20);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.dogs[i]->node().localPosition(), before[i]) << "gear " << g;
  }
}

}  // namespace
}  // namespace cm
