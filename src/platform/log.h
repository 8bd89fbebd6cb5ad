// The single log sink. Components write through their world's log; tests
// capture every entry.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cm {

enum class LogLevel { Log, Warning, Error };

const char* toString(LogLevel level);

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  void log(const std::string& message) { write(LogLevel::Log, message); }
  void warning(const std::string& message) { write(LogLevel::Warning, message); }
  void error(const std::string& message) { write(LogLevel::Error, message); }
  void write(LogLevel level, const std::string& message);

  // Every entry also goes to the sink (stdout in the program, nothing by default).
  void setSink(Sink sink) { sink_ = std::move(sink); }
  // Entries are kept (up to a bound) so tests and the program can read them back.
  const std::vector<LogEntry>& entries() const { return entries_; }
  // Entries of a level written since the last clear(), kept or not.
  int count(LogLevel level) const { return counts_[static_cast<int>(level)]; }
  // Number of entries whose message contains `text`.
  int countContaining(const std::string& text) const;
  void clear() {
    entries_.clear();
    for (int& c : counts_) c = 0;
  }

 private:
  static constexpr size_t kMaxKept = 10000;
  std::vector<LogEntry> entries_;
  int counts_[3] = {0, 0, 0};
  Sink sink_;
};

}  // namespace cm
