/*
 * Charges the time between successive marks to the pass each mark names, so start must come before
 * the first mark, and a pass marked twice adds up.
 */
#include "frontend/render/pass_clock.h"

#include "frontend/render/gl.h"

namespace cm::frontend {

const char* PassClock::name(RenderPass pass) {
  // Listed in RenderPass's order, since the enum value is the index.
  static const char* const names[kPasses] = {"shadow",    "opaque",  "sky",       "glass",
                                             "mechanism", "outline", "particles", "to window"};
  return names[static_cast<int>(pass)];
}

void PassClock::start() {
  times_ = {};
  if (!on_) return;
  glFinish();
  wall_ = std::chrono::steady_clock::now();
  cpu_ = std::clock();
}

void PassClock::mark(RenderPass pass) {
  if (!on_) return;
  glFinish();
  const auto wall = std::chrono::steady_clock::now();
  const std::clock_t cpu = std::clock();
  Spent& spent = times_[static_cast<int>(pass)];
  spent.wallMs += std::chrono::duration<double, std::milli>(wall - wall_).count();
  spent.cpuMs += 1000.0 * static_cast<double>(cpu - cpu_) / CLOCKS_PER_SEC;
  wall_ = wall;
  cpu_ = cpu;
}

}  // namespace cm::frontend
