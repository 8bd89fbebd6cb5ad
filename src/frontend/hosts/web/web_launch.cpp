// Opening the simulator in the page. The browser calls the frame callback
// after main() has returned, so the engine is kept here for the life of the
// page rather than on main()'s stack.
#include "frontend/hosts/host.h"
#include "frontend/hosts/web/web_page.h"

namespace cm::frontend {
namespace {
std::unique_ptr<Engine> kept;
}  // namespace

Engine* pageEngine() {
  return kept.get();
}

int openWindow(std::unique_ptr<Engine> engine, const WindowOptions& options,
               const std::function<bool(Engine&)>& setup) {
  kept = std::move(engine);
  return runHost(*kept, options, setup);
}

bool openWindowWaitsForClose() {
  return false;
}

}  // namespace cm::frontend
