// Wall-clock cost of the window's frames, split into the simulation (the
// engine's frame) and everything else (drawing, the overlay, presenting).
// The first frames are left out: they compile shaders and upload meshes.
#pragma once

#include <SDL.h>

#include <cstdio>

namespace cm::frontend {

class FrameStats {
 public:
  static constexpr int kWarmUpFrames = 10;

  void beginFrame() { frameStart_ = SDL_GetPerformanceCounter(); }
  void simulationDone() { simulationEnd_ = SDL_GetPerformanceCounter(); }
  // Time spent on the overlay this frame (laying out, input, building and drawing its lists).
  void addOverlay(Uint64 ticks) { overlayFrame_ += ticks; }
  void endFrame() {
    const Uint64 end = SDL_GetPerformanceCounter();
    const Uint64 overlay = overlayFrame_;
    overlayFrame_ = 0;
    if (++frames_ <= kWarmUpFrames) return;
    overlay_ += overlay;
    total_ += end - frameStart_;
    simulation_ += simulationEnd_ - frameStart_;
  }

  // "frame time over N frames: X ms, simulation Y ms (Z %)", or nothing before enough frames.
  void print(std::FILE* out) const {
    const int counted = frames_ - kWarmUpFrames;
    if (counted <= 0 || total_ == 0) return;
    const double ms = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency()) / counted;
    std::fprintf(out, "frame time over %d frames: %.2f ms, simulation %.2f ms (%.1f %%), overlay %.2f ms\n",
                 counted, static_cast<double>(total_) * ms, static_cast<double>(simulation_) * ms,
                 100.0 * static_cast<double>(simulation_) / static_cast<double>(total_),
                 static_cast<double>(overlay_) * ms);
  }

 private:
  int frames_ = 0;
  Uint64 frameStart_ = 0, simulationEnd_ = 0, total_ = 0, simulation_ = 0, overlay_ = 0, overlayFrame_ = 0;
};

}  // namespace cm::frontend
