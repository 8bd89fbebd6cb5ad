/*
 * Prints a status line over itself at a limited rate. update() can be called every frame, as it
 * returns early until enough time has passed, and finish() wipes the line if one was shown.
 */
#include "engine/output/progress_line.h"

#include <unistd.h>

#include <cstdio>
#include <ostream>

namespace cm {

namespace {
// Short runs finish before the first update and print nothing.
constexpr auto kFirstAfter = std::chrono::milliseconds(1000);
constexpr auto kEvery = std::chrono::milliseconds(250);
}  // namespace

ProgressLine::ProgressLine(std::ostream& err, bool enabled, float totalSeconds)
    : err_(err), enabled_(enabled), total_(totalSeconds), start_(Clock::now()), lastShown_(start_) {}

bool ProgressLine::stderrIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

void ProgressLine::update(float gameTime, long frames) {
  if (!enabled_) return;
  const auto now = Clock::now();
  // Until a line is shown, lastShown_ is the start time, so the first wait runs from construction.
  if (now - lastShown_ < (shown_ ? kEvery : kFirstAfter)) return;
  const double seconds = std::chrono::duration<double>(now - lastShown_).count();
  // The rate since the last line, not since the start: 50 frames in 0.25 s show as 200.
  const double fps = static_cast<double>(frames - framesAtLast_) / seconds;
  char buf[128];
  if (total_ > 0)
    std::snprintf(buf, sizeof buf, "\r  %.1f of %.1f s game time, %ld frames, %.0f frames/s ",
                  static_cast<double>(gameTime), static_cast<double>(total_), frames, fps);
  else
    std::snprintf(buf, sizeof buf, "\r  %.1f s game time, %ld frames, %.0f frames/s ",
                  static_cast<double>(gameTime), frames, fps);
  // There is no newline to push the text out, hence the flush.
  err_ << buf << std::flush;
  shown_ = true;
  lastShown_ = now;
  framesAtLast_ = frames;
}

void ProgressLine::finish() {
  // Returns to the first column and erases to the end of the line.
  if (enabled_ && shown_) err_ << "\r\033[K" << std::flush;
  shown_ = false;
}

}  // namespace cm
