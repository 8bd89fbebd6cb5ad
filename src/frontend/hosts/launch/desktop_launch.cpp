// Opening the window from the program: by loading the front-end module that
// lies beside the program, or, where the front end is linked in, directly.
// Part of the program itself, not of the module.
#include <iostream>
#include <string>

#include "frontend/hosts/host.h"

#ifdef CARMECH_DESKTOP_MODULE
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#endif

namespace cm::frontend {

#ifdef CARMECH_DESKTOP_MODULE
namespace {

// The module's path: next to the running program's own file.
std::string modulePath() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
  const size_t slash = dir.rfind('/');
  dir = slash == std::string::npos ? "." : dir.substr(0, slash);
  return dir + "/" CARMECH_DESKTOP_MODULE;
}

}  // namespace

int openWindow(std::unique_ptr<Engine> engine, const WindowOptions& options,
               const std::function<bool(Engine&)>& setup) {
  const std::string path = modulePath();
  // Kept loaded to the end of the process: the engine may hold objects the
  // front end made.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::cerr << "carmech: cannot load the window front end: " << dlerror() << '\n';
    return 2;
  }
  auto* run = reinterpret_cast<decltype(&carmech_desktop_run)>(dlsym(module, "carmech_desktop_run"));
  if (!run) {
    std::cerr << "carmech: " << path << " has no front-end entry point\n";
    return 2;
  }
  return run(*engine, options, setup);
}

#else

int openWindow(std::unique_ptr<Engine> engine, const WindowOptions& options,
               const std::function<bool(Engine&)>& setup) {
  return runHost(*engine, options, setup);
}

#endif

bool openWindowWaitsForClose() {
  return true;
}

}  // namespace cm::frontend
