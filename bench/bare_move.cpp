/*
 * Shifts each vertex in place by d, without resizing or reallocating the vector.
 */
#include "bare_move.h"

namespace cm::bench {

void bareMove(std::vector<Vec3>& vertices, Vec3 d) {
  for (Vec3& v : vertices) v += d;
}

}  // namespace cm::bench
