// The front end's entry point under a plain C name, for the program to find
// in the module it loads.
#include "frontend/hosts/host.h"

namespace cm::frontend {

extern "C" int carmech_desktop_run(Engine& engine, const WindowOptions& options,
                                   const std::function<bool(Engine&)>& setup) {
  return runHost(engine, options, setup);
}

}  // namespace cm::frontend
