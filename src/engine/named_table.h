// Look-ups in the small tables of kinds (scenario steps, telemetry reads)
// whose rows begin with a `name`.
#pragma once

#include <string>
#include <vector>

namespace cm {

template <class Row>
const Row* findNamed(const std::vector<Row>& table, const std::string& name) {
  for (const Row& r : table)
    if (name == r.name) return &r;
  return nullptr;
}

// "a, b, c" for messages.
template <class Row>
std::string namesOf(const std::vector<Row>& table) {
  std::string s;
  for (const Row& r : table) s += (s.empty() ? "" : ", ") + std::string(r.name);
  return s;
}

}  // namespace cm
