// A reference to a template file ("@path" in scene data) that the engine can
// instantiate at a pose. The engine parses and caches the file.
#pragma once

#include <string>

namespace cm {

struct Prefab {
  std::string path;  // resolved path of the template file; empty when unset
  bool empty() const { return path.empty(); }
  bool operator==(const Prefab& o) const { return path == o.path; }
};

}  // namespace cm
