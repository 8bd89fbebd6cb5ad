// A progress line for long headless runs in a terminal: game time reached and
// frames per second, rewritten in place on standard error a few times a
// second and cleared at the end. Off when standard error is not a terminal,
// so logs and pipes stay clean.
#pragma once

#include <chrono>
#include <iosfwd>

namespace cm {

class ProgressLine {
 public:
  // `enabled` false makes every call do nothing.
  ProgressLine(std::ostream& err, bool enabled, float totalSeconds);
  // True when standard error is a terminal.
  static bool stderrIsTerminal();

  void update(float gameTime, long frames);
  void finish();

 private:
  using Clock = std::chrono::steady_clock;
  std::ostream& err_;
  bool enabled_;
  bool shown_ = false;
  float total_;
  Clock::time_point start_, lastShown_;
  long framesAtLast_ = 0;
};

}  // namespace cm
