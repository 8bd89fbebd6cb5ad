/*
 * Turns each message into an entry that is counted, handed to the sink and, while there is room,
 * kept for later reading and search.
 */
#include "platform/log.h"

namespace cm {

const char* toString(LogLevel level) {
  switch (level) {
    case LogLevel::Log: return "log";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::write(LogLevel level, const std::string& message) {
  LogEntry e{level, message};
  ++counts_[static_cast<int>(level)];
  if (sink_) sink_(e);
  // Comes last because the entry is moved away here.
  if (entries_.size() < kMaxKept) entries_.push_back(std::move(e));
}

int Log::countContaining(const std::string& text) const {
  int n = 0;
  for (const auto& e : entries_) n += e.message.find(text) != std::string::npos;
  return n;
}

}  // namespace cm
