// A count of changes to the shape of the scenes: components added, enabled,
// disabled or destroyed, objects activated, deactivated, re-parented or
// destroyed. What is derived from a walk through a hierarchy (the part boxes
// a camera frames) is kept while the count stands still. It is one count for
// every scene in the process: a change in another scene only costs a walk.
#pragma once

#include <cstdint>

namespace cm {

std::uint64_t structureStamp();
void structureChanged();

}  // namespace cm
