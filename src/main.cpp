// carmech: the car-mechanics simulator's program.
#include <algorithm>
#include <iostream>
#include <memory>

#include "engine/files/settings_file.h"
#include "engine/output/terminal_log.h"
#include "engine/program/program.h"

#ifdef CARMECH_HAVE_DESKTOP
#include "frontend/hosts/host.h"
#endif

int main(int argc, char** argv) {
  cm::ProgramOptions options;
  std::string error;
  if (!cm::parseOptions(argc, argv, options, error)) {
    std::cerr << "carmech: " << error << "\n" << cm::usageText();
    return 2;
  }
  if (options.help) {
    std::cout << cm::usageText();
    return 0;
  }
  if (options.version) {
    std::cout << "carmech " << CARMECH_VERSION << "\ncontent: " << cm::contentDirectory() << "\n";
    return 0;
  }
  if (options.headless) return cm::runHeadless(options, std::cout, std::cerr);
  // Refused before the window opens, with nothing on disk changed.
  const std::vector<std::string> problems = cm::outputPlan(options).problems();
  if (!problems.empty()) {
    for (const std::string& p : problems) std::cerr << "carmech: " << p << '\n';
    std::cerr << "carmech: nothing was run\n";
    return 1;
  }
#ifdef CARMECH_HAVE_DESKTOP
  // The window keeps the player's settings in their config folder.
  if (options.settingsPath.empty()) options.settingsPath = cm::FileSettings::defaultPath();
  // The front end takes the engine: in the browser it outlives main().
  auto engine = std::make_unique<cm::Engine>();
  // The window's log reads as a headless run's: folded and printed when the
  // window closes; every entry as it comes with --verbose, and in the browser,
  // whose page runs on after main(). It outlives the engine, whose settings
  // save as it shuts down may still log.
  static cm::TerminalLog log(std::cout, options.verbose || !cm::frontend::openWindowWaitsForClose());
  engine->log().setSink([e = engine.get()](const cm::LogEntry& entry) { log.add(entry, e->time().time); });
  cm::setUpEngine(*engine, options);
  if (options.window.quality >= 0) engine->screen().setQualityLevel(options.window.quality);
  const int code = cm::frontend::openWindow(std::move(engine), options.window, [&](cm::Engine& e) {
    std::string err;
    if (cm::openFirstScene(e, options, err)) return true;
    std::cerr << "carmech: " << err << '\n';
    return false;
  });
  log.finish();
  return code;
#else
  std::cerr << "carmech: this build has no window (configure with the desktop preset); use --headless\n";
  return 2;
#endif
}
