// Wall-clock cost of the window's frames, and each part's share of it: one
// scoped timer marks every pass of a frame (reading input, the overlay's
// input and drawing, the simulation, the scene's passes, the overlay's GL
// pass), and what none of them took is the rest (presenting, waiting). A
// timer started inside another counts only for itself, so the shares add up.
// The scene's share is split further by the renderer's pass clock, when it
// runs. The first frames are left out: they compile shaders and upload meshes.
#pragma once

#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

#include "frontend/render/pass_clock.h"

namespace cm::frontend {

class FrameStats {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Pass { Input, Simulation, Overlay, Scene };
  static constexpr int kPasses = 4;
  static constexpr int kWarmUpFrames = 10;

  void beginFrame() { frameStart_ = Clock::now(); }
  // The scene's passes in this frame, as the renderer's pass clock timed them.
  void addScenePasses(const PassClock::Times& passes);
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
  PassClock::Times scenePasses_{}, scenePassesSum_{};
  std::vector<Clock::duration> nested_;  // for each running timer, what timers inside it took

  void printScenePasses(std::FILE* out, int counted, double total) const;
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

inline void FrameStats::addScenePasses(const PassClock::Times& passes) {
  for (int i = 0; i < PassClock::kPasses; ++i) scenePasses_[i].wallMs += passes[i].wallMs;
}

inline void FrameStats::endFrame() {
  const Clock::duration frame = Clock::now() - frameStart_;
  const std::array<Clock::duration, kPasses> passes = frame_;
  const PassClock::Times scenePasses = scenePasses_;
  frame_ = {};
  scenePasses_ = {};
  if (++frames_ <= kWarmUpFrames) return;
  total_ += frame;
  for (int i = 0; i < kPasses; ++i) sum_[i] += passes[i];
  for (int i = 0; i < PassClock::kPasses; ++i) scenePassesSum_[i].wallMs += scenePasses[i].wallMs;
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
    if (static_cast<Pass>(i) == Pass::Scene) printScenePasses(out, counted, total);
  }
  std::fprintf(out, ", rest %.2f ms (%.1f %%)\n", rest, 100.0 * rest / total);
}

// " (shadow X ms, A %; opaque ...)", each pass's share of the whole frame.
inline void FrameStats::printScenePasses(std::FILE* out, int counted, double total) const {
  double any = 0;
  for (const PassClock::Spent& s : scenePassesSum_) any += s.wallMs;
  if (any <= 0) return;
  const char* separator = " (";
  for (int i = 0; i < PassClock::kPasses; ++i) {
    const double ms = scenePassesSum_[i].wallMs / counted;
    std::fprintf(out, "%s%s %.2f ms, %.1f %%", separator, PassClock::name(static_cast<RenderPass>(i)), ms,
                 100.0 * ms / total);
    separator = "; ";
  }
  std::fprintf(out, ")");
}

}  // namespace cm::frontend
