// Wall-clock cost of the window's frames, and each part's share of it: one
// scoped timer marks every pass of a frame (reading input, the overlay's
// input and drawing, the simulation, the scene's passes, the overlay's GL
// pass), and what none of them took is the rest (presenting, waiting). A
// timer started inside another counts only for itself, so the shares add up.
// The first frames are left out: they compile shaders and upload meshes.
#pragma once

#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

namespace cm::frontend {

class FrameStats {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Pass { Input, Simulation, Overlay, Scene };
  static constexpr int kPasses = 4;
  static constexpr int kWarmUpFrames = 10;

  void beginFrame() { frameStart_ = Clock::now(); }
  void endFrame();
  // "frame time over N frames: X ms; input ..., simulation Y ms (Z %), ...",
  // or nothing before enough frames.
  void print(std::FILE* out) const;

 private:
  friend class ScopedTimer;
  int frames_ = 0;
  Clock::time_point frameStart_;
  Clock::duration total_{};
  std::array<Clock::duration, kPasses> frame_{}, sum_{};
  std::vector<Clock::duration> nested_;  // for each running timer, what timers inside it took
};

// Counts the time from its making to its end towards `pass`.
class ScopedTimer {
 public:
  ScopedTimer(FrameStats& stats, FrameStats::Pass pass)
      : stats_(stats), pass_(pass), start_(FrameStats::Clock::now()) {
    stats_.nested_.push_back({});
  }
  ~ScopedTimer() {
    const FrameStats::Clock::duration whole = FrameStats::Clock::now() - start_;
    stats_.frame_[static_cast<int>(pass_)] += whole - stats_.nested_.back();
    stats_.nested_.pop_back();
    if (!stats_.nested_.empty()) stats_.nested_.back() += whole;
  }
  ScopedTimer(const ScopedTimer&) = delete;
  ScopedTimer& operator=(const ScopedTimer&) = delete;

 private:
  FrameStats& stats_;
  FrameStats::Pass pass_;
  FrameStats::Clock::time_point start_;
};

inline void FrameStats::endFrame() {
  const Clock::duration frame = Clock::now() - frameStart_;
  const std::array<Clock::duration, kPasses> passes = frame_;
  frame_ = {};
  if (++frames_ <= kWarmUpFrames) return;
  total_ += frame;
  for (int i = 0; i < kPasses; ++i) sum_[i] += passes[i];
}

inline void FrameStats::print(std::FILE* out) const {
  const int counted = frames_ - kWarmUpFrames;
  if (counted <= 0 || total_.count() == 0) return;
  auto ms = [&](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / counted; };
  const double total = ms(total_);
  double rest = total;
  std::fprintf(out, "frame time over %d frames: %.2f ms", counted, total);
  const char* names[kPasses] = {"input", "simulation", "overlay", "scene"};
  for (int i = 0; i < kPasses; ++i) {
    rest -= ms(sum_[i]);
    std::fprintf(out, ", %s %.2f ms (%.1f %%)", names[i], ms(sum_[i]), 100.0 * ms(sum_[i]) / total);
  }
  std::fprintf(out, ", rest %.2f ms (%.1f %%)\n", rest, 100.0 * rest / total);
}

}  // namespace cm::frontend
