// Scenario files: read, or refused with the file named in the reason.
#include <cstddef>
#include <cstdint>

#include "engine/scenario/scenario.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = cm::fuzz::inputFile(data, size, "scenario.json");
  cm::Scenario s;
  std::string error;
  if (!cm::readScenario(path, s, error)) {
    cm::fuzz::check(error.compare(0, path.size(), path) == 0);
    return 0;
  }
  cm::fuzz::check(s.dt > 0 && s.duration >= 0 && s.duration / s.dt < 1e9f);
  return 0;
}
