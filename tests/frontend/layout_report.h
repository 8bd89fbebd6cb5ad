// The overlay's report of a frame (--ui-layout): one entry per control,
// dial and label, in window logical pixels, as the program wrote them.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace cm::test {

struct Entry {
  std::string label, kind;
  std::string caption;  // what a control reads, where that is not its label
  float x = 0, y = 0, w = 0, h = 0, angle = 0, zeroAngle = 0, reading = 0;
  float value = 0;   // a slider's
  int on = -1;       // a toggle's state
  std::string line;  // the entry as written, for the fields of fewer kinds
  float cx() const { return x + w / 2; }
  float cy() const { return y + h / 2; }
  // A further field by name: a number, or a string without escapes.
  float number(const std::string& key, float fallback = -1e30f) const {
    const size_t at = line.find("\"" + key + "\": ");
    return at == std::string::npos ? fallback : std::stof(line.substr(at + key.size() + 4));
  }
  std::string text(const std::string& key) const {
    const size_t at = line.find("\"" + key + "\": \"");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 5;
    return line.substr(from, line.find('"', from) - from);
  }
};

// One entry per line: {"label": "...", "kind": "...", "x": ..., ...}.
inline std::vector<Entry> readLayout(const std::string& path) {
  std::vector<Entry> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t l = line.find("\"label\": \""), k = line.find("\"kind\": \"");
    if (l == std::string::npos || k == std::string::npos) continue;
    Entry e;
    e.line = line;
    e.label = line.substr(l + 10, line.find('"', l + 10) - l - 10);
    e.kind = line.substr(k + 9, line.find('"', k + 9) - k - 9);
    if (const size_t c = line.find("\"caption\": \""); c != std::string::npos)
      e.caption = line.substr(c + 12, line.find('"', c + 12) - c - 12);
    auto num = [&](const char* key, float& v) {
      const size_t at = line.find(std::string("\"") + key + "\": ");
      if (at != std::string::npos) v = std::stof(line.substr(at + std::string(key).size() + 4));
    };
    num("x", e.x), num("y", e.y), num("w", e.w), num("h", e.h);
    num("angle", e.angle), num("zeroAngle", e.zeroAngle), num("reading", e.reading), num("value", e.value);
    if (line.find("\"on\": true") != std::string::npos) e.on = 1;
    if (line.find("\"on\": false") != std::string::npos) e.on = 0;
    out.push_back(e);
  }
  return out;
}

}  // namespace cm::test
