/*
 * Plays a whole tour without a player and turns the outcome into an exit code. The file is read,
 * its scene opened and the two checked against each other before anything is played. Then each
 * turn of the loop runs one engine frame of the tour's dt and lets the player test its step, which
 * is reported and left, waited on, or given up with code 1.
 */
#include "engine/tour/tour_run.h"

#include <cstdio>
#include <ostream>

#include "engine/engine.h"
#include "engine/files/scene_file.h"
#include "engine/inspector/inspector.h"
#include "engine/output/terminal_log.h"
#include "engine/tour/tour.h"
#include "engine/tour/tour_player.h"

namespace cm {

namespace {

std::string seconds(float s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", static_cast<double>(s));
  return buf;
}

}  // namespace

int runTourJob(Engine& engine, const std::string& path, TerminalLog& log, std::ostream& out,
               std::ostream& err) {
  Tour tour;
  std::string error;
  if (!readTour(path, tour, error)) {
    err << "carmech: " << error << '\n';
    return 1;
  }
  if (!openScenarioScene(engine, tourScene(tour), error)) {
    err << "carmech: " << error << '\n';
    return 1;
  }
  const std::vector<std::string> problems = checkTour(engine, tour);
  if (!problems.empty()) {
    log.finish();
    for (const std::string& p : problems) err << "carmech: " << p << '\n';
    err << "carmech: the tour does not fit its scene; nothing was played\n";
    return 1;
  }

  Inspector inspector(engine);
  TourPlayer player(engine, inspector, tour, /*actForPlayer=*/true);
  out << "tour: " << tour.title << " (" << path << "), " << tour.steps.size() << " steps\n";
  player.begin();
  int code = 0;
  while (!player.over()) {
    engine.frame(tour.dt);
    inspector.update();
    player.afterFrame();
    // Actions are played on entering a step, in begin() or next(), so a failure shows up after the
    // frame that follows, while step() is still the step it belongs to.
    if (!player.error().empty()) {
      log.finish();
      err << "carmech: " << placeText(tour.file, player.step().pos) << ": " << player.error() << '\n';
      code = 1;
      break;
    }
    const TourStep& step = player.step();
    // Tested before the time limit, so a condition first met on the very frame that passes
    // "within" still counts. A step without a condition is reached after its first frame.
    if (player.reached()) {
      log.finish();
      out << "  " << stepName(tour, player.index()) << ": "
          << (step.until.kind.empty() ? std::string("shown")
                                      : player.waitingFor() + " after " + seconds(player.reachedAt()))
          << '\n';
      player.next();
    } else if (player.elapsed() > step.within) {
      log.finish();
      err << "carmech: " << placeText(tour.file, step.until.pos) << ": " << stepName(tour, player.index())
          << ": " << player.waitingFor() << " not reached within " << seconds(step.within) << '\n';
      code = 1;
      break;
    }
  }
  log.finish();
  if (code == 0)
    out << "tour: every step reached in " << seconds(engine.time().time) << " of game time, "
        << engine.log().count(LogLevel::Error) << " errors logged\n";
  return code;
}

}  // namespace cm
