// Component-wise closeness of two vectors, for tests.
#pragma once

#include <gtest/gtest.h>

#include "platform/math.h"

namespace cm::test {

inline void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace cm::test
