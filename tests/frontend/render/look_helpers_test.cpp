// The renderer's CPU-side pieces of the look: generated ground textures,
// particle life curves and the glass transmission colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "frontend/render/materials.h"
#include "frontend/render/pattern_texels.h"
#include "frontend/render/sprite_look.h"

namespace cm::frontend {
namespace {

constexpr int kSize = 256;

float channel(const std::vector<uint8_t>& t, int x, int y) {
  return t[(static_cast<size_t>(y) * kSize + x) * 4] / 255.0f;
}

// Mean difference between each texel of column x and its neighbour in column x + 1 (wrapping).
float columnStep(const std::vector<uint8_t>& t, int x) {
  float sum = 0;
  for (int y = 0; y < kSize; ++y) sum += std::fabs(channel(t, x, y) - channel(t, (x + 1) % kSize, y));
  return sum / kSize;
}

TEST(SurfacePatterns, RepeatWithoutSeamsAndKeepTheShapesColourOnAverage) {
  for (SurfacePattern p : {SurfacePattern::AsphaltGrid, SurfacePattern::ConcreteTiles}) {
    const std::vector<uint8_t> t = patternTexels(p, kSize);
    ASSERT_EQ(t.size(), static_cast<size_t>(kSize) * kSize * 4);
    // Across the wrap the grain runs on as it does between any two inner columns.
    float inner = 0;
    for (int x = kSize / 4; x < kSize / 4 + 16; ++x) inner += columnStep(t, x) / 16;
    EXPECT_LT(columnStep(t, kSize - 1), inner * 2.5f + 0.01f) << static_cast<int>(p);
    // The shader tints by (2 × texel)²: on average the shape keeps its colour.
    double tint = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) tint += std::pow(2 * channel(t, x, y), 2.0f);
    tint /= kSize * kSize;
    EXPECT_NEAR(tint, 1.0, 0.25) << static_cast<int>(p);
  }
  // The asphalt's grid lines stand out from its grain: they are what shows the ground moving.
  const std::vector<uint8_t> a = patternTexels(SurfacePattern::AsphaltGrid, kSize);
  EXPECT_GT(channel(a, kSize / 8, 0), channel(a, kSize / 8, kSize / 8) + 0.2f);
}

// Over a 4 s life (so that age and life fraction differ): a fifth of a
// second in, both are still fading in; at 90 % of their life smoke has grown
// to 0.6 + 1.4 x 0.9 of its start size and a spark shrunk to 1 - 0.5 x 0.9.
TEST(SpriteLook, SmokeBillowsAndSparksShrinkBothFadingIn) {
  const Color smoke{0.55f, 0.55f, 0.55f, 0.6f}, spark{1.0f, 0.6f, 0.1f, 1.0f};
  constexpr float kLife = 4;
  const SpriteLook smokeBorn = spriteLook(smoke, 0.2f, 0, kLife),
                   smokeOld = spriteLook(smoke, 0.2f, 3.6f, kLife);
  const SpriteLook sparkBorn = spriteLook(spark, 0.2f, 0, kLife),
                   sparkOld = spriteLook(spark, 0.2f, 3.6f, kLife);
  EXPECT_NEAR(smokeBorn.size, 0.2f * 0.6f, 1e-5f);
  EXPECT_NEAR(smokeOld.size, 0.2f * 1.86f, 1e-5f);
  EXPECT_NEAR(sparkBorn.size, 0.2f, 1e-5f);
  EXPECT_NEAR(sparkOld.size, 0.2f * 0.55f, 1e-5f);
  EXPECT_FLOAT_EQ(smokeBorn.alpha, 0);
  EXPECT_FLOAT_EQ(sparkBorn.alpha, 0);
  for (const Color& c : {smoke, spark}) {
    const float fading = spriteLook(c, 0.2f, 0.2f, kLife).alpha;
    EXPECT_GT(fading, 0.2f);
    EXPECT_LT(fading, 0.6f) << "a fifth of a second into a 4 s life it is still fading in";
  }
  EXPECT_FLOAT_EQ(smokeOld.alpha, 1);
  EXPECT_FLOAT_EQ(smokeBorn.glow, 0);
  EXPECT_FLOAT_EQ(sparkOld.glow, 1);
  // A particle without a lifetime is drawn as at its end, not divided by zero.
  EXPECT_TRUE(std::isfinite(spriteLook(smoke, 0.2f, 0.5f, 0).size));
}

TEST(Glass, LetsThroughWhiteWhenClearAndItsColourWhenFull) {
  const Color red{0.85f, 0.15f, 0.12f, 0};
  struct Case {
    float alpha;
    Color expected;
  } cases[] = {{0, {1, 1, 1, 1}}, {1, {0.85f, 0.15f, 0.12f, 1}}, {0.5f, {0.925f, 0.575f, 0.56f, 1}}};
  for (const Case& c : cases) {
    Color glass = red;
    glass.a = c.alpha;
    const Color t = transmission(glass);
    EXPECT_NEAR(t.r, c.expected.r, 1e-5f) << c.alpha;
    EXPECT_NEAR(t.g, c.expected.g, 1e-5f) << c.alpha;
    EXPECT_NEAR(t.b, c.expected.b, 1e-5f) << c.alpha;
  }
}

}  // namespace
}  // namespace cm::frontend
