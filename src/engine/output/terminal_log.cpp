/*
 * Prints log entries at once or folded by level and message. When folding, add() finds or creates
 * an entry's Fold through index_, whose values are positions in folds_, and finish() prints the
 * folds and empties both together. Nothing folded appears before finish() is called.
 */
#include "engine/output/terminal_log.h"

#include <cstdio>
#include <ostream>

namespace cm {

namespace {
std::string stamp(float time) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%8.3f s  ", static_cast<double>(time));
  return buf;
}
}  // namespace

std::string levelPrefix(LogLevel level) {
  return level == LogLevel::Log ? "" : std::string(toString(level)) + ": ";
}

void TerminalLog::add(const LogEntry& e, float time) {
  ++entries_;
  if (verbose_) {
    out_ << stamp(time) << levelPrefix(e.level) << e.message << '\n';
    return;
  }
  // try_emplace keeps the position stored for a known key, so folds_.size() is used just for a new
  // one, where it is the slot push_back fills next.
  auto [it, fresh] = index_.try_emplace({e.level, e.message}, folds_.size());
  if (fresh) folds_.push_back({e.level, e.message, 0, time, time});
  Fold& f = folds_[it->second];
  ++f.count;
  f.last = time;
}

void TerminalLog::finish() {
  for (const Fold& f : folds_) {
    out_ << stamp(f.first) << levelPrefix(f.level) << f.message;
    if (f.count > 1) {
      char buf[64];
      std::snprintf(buf, sizeof buf, " \u00d7%ld (last at %.3f s)", f.count, static_cast<double>(f.last));
      out_ << buf;
    }
    out_ << '\n';
  }
  folds_.clear();
  index_.clear();
}

}  // namespace cm
