// The yardstick of the spring sheet's benchmark: every vertex moved by one
// vector, built with -O3 whatever the build type (see CMakeLists.txt), so
// that the compiler vectorises it.
#pragma once

#include <vector>

#include "platform/math.h"

namespace cm::bench {

void bareMove(std::vector<Vec3>& vertices, Vec3 d);

}  // namespace cm::bench
