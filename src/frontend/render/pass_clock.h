// Each scene pass's share of a frame, when asked for. GL queues its work and
// runs it later (on a software GL, on its rasteriser threads), so the clock
// waits for the GL (glFinish) at every pass's end: a pass's time is then what
// the driver spent on it, not only what it took to hand it over. The waits
// cost a little pipelining, so the clock runs only when it is read. Beside
// the wall time it keeps the process's CPU time (every thread's): on a GL
// that runs on the CPU that is the pass's cost, and a busy machine, which
// stretches the wall time, barely moves it.
#pragma once

#include <array>
#include <chrono>
#include <ctime>

namespace cm::frontend {

enum class RenderPass { Shadow, Opaque, Sky, Glass, Mechanism, Outline, Particles, ToWindow };

class PassClock {
 public:
  static constexpr int kPasses = 8;
  struct Spent {
    double wallMs = 0, cpuMs = 0;
  };
  using Times = std::array<Spent, kPasses>;

  static const char* name(RenderPass pass);

  void enable(bool on) { on_ = on; }
  bool enabled() const { return on_; }
  // Waits for the work queued before the frame, so that none of it counts.
  void start();
  // The time since the last mark (or the start), waited for, counts towards `pass`.
  void mark(RenderPass pass);
  // The last frame's times, zero for a pass that did not run.
  const Times& times() const { return times_; }

 private:
  bool on_ = false;
  std::chrono::steady_clock::time_point wall_;
  std::clock_t cpu_ = 0;
  Times times_{};
};

}  // namespace cm::frontend
