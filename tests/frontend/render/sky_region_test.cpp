// The box the sky is shaded in: every pixel whose view ray rises enough must
// lie inside it, for cameras looking level, up, down and rolled; a view of
// the ground alone gives no box.
#include <gtest/gtest.h>

#include "frontend/render/mat4.h"
#include "frontend/render/sky_region.h"

namespace cm::frontend {
namespace {

constexpr int kWidth = 192, kHeight = 108;
constexpr float kLowestUp = -0.1f;

struct View {
  const char* name;
  Vec3 eulerDeg;  // pitch (down positive), yaw, roll
  float fovDeg;
  enum { None, Some, SomeInPart, All } sky;  // SomeInPart: the box leaves part of the frame out
};

bool inside(const PixelBox& b, int x, int y) {
  return x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
}

TEST(SkyRegion, HoldsEveryPixelThatLooksAboveTheLowestRise) {
  const View views[] = {
      {"level", {0, 30, 0}, 60, View::SomeInPart},
      {"a little down", {20, 0, 0}, 60, View::SomeInPart},
      {"down at the car", {45, 10, 0}, 60, View::None},
      {"straight down", {90, 0, 0}, 60, View::None},
      {"up", {-70, 0, 0}, 60, View::All},
      {"rolled", {5, 0, 35}, 60, View::Some},
      {"rolled far", {10, 60, 80}, 90, View::Some},
      {"wide and low", {25, 0, 10}, 110, View::SomeInPart},
  };
  const Vec3 camera{3, 1.5f, -8};
  for (const View& v : views) {
    const Mat4 viewProj = perspective(v.fovDeg, static_cast<float>(kWidth) / kHeight, 0.05f, 500) *
                          viewFrom(camera, Quat::euler(v.eulerDeg));
    const Mat4 inv = inverse(viewProj);
    const PixelBox box = skyRegion(inv, camera, kWidth, kHeight, kLowestUp);
    int sky = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Vec3 ndc{(2.0f * x + 1) / kWidth - 1, (2.0f * y + 1) / kHeight - 1, 1};
        const Vec3 ray = inv.transformPoint(ndc) - camera;
        if (ray.y < kLowestUp * ray.length()) continue;
        ++sky;
        if (!inside(box, x, y)) ++outside;
      }
    EXPECT_EQ(outside, 0) << v.name;
    if (v.sky == View::None) {
      EXPECT_EQ(sky, 0) << v.name;
      EXPECT_TRUE(box.empty()) << v.name;
    } else if (v.sky == View::All) {
      EXPECT_EQ(sky, kWidth * kHeight) << v.name;
    } else {
      EXPECT_GT(sky, 0) << v.name;
      EXPECT_LT(sky, kWidth * kHeight) << v.name;
    }
    if (v.sky == View::SomeInPart) {
      EXPECT_LT(box.width * box.height, kWidth * kHeight) << v.name;
    }
  }
}

}  // namespace
}  // namespace cm::frontend
