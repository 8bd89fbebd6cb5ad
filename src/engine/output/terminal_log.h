// The log as the headless program prints it. Verbose, every entry is printed
// as it comes, with its game time. Folded (the default), the entries are
// gathered and printed at the end, one line per distinct message in the
// order of first appearance, with how often it came and its first and last
// time ("emit ×430"), so a drive's repeated debug lines take one line.
// Either way the same entries are counted; nothing is dropped.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace cm {

class TerminalLog {
 public:
  TerminalLog(std::ostream& out, bool verbose) : out_(out), verbose_(verbose) {}

  void add(const LogEntry& e, float time);
  // Prints the folded entries (nothing when verbose: they are out already).
  void finish();
  long entries() const { return entries_; }

 private:
  struct Fold {
    LogLevel level;
    std::string message;
    long count = 0;
    float first = 0, last = 0;
  };
  std::ostream& out_;
  bool verbose_;
  long entries_ = 0;
  std::vector<Fold> folds_;
  std::map<std::pair<LogLevel, std::string>, size_t> index_;
};

// "error: " or "warning: " before the message; nothing for plain entries.
std::string levelPrefix(LogLevel level);

}  // namespace cm
