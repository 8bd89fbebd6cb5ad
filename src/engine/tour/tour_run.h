// The headless tour run (carmech --headless --tour FILE): plays every step,
// doing the player's actions as the tour's own, and checks that each
// step's condition is reached within its time.
#pragma once

#include <iosfwd>
#include <string>

namespace cm {

class Engine;
class TerminalLog;

// 0 when every step's condition was reached; 1 for a refused tour or a step
// that was not reached, named in `err`.
int runTourJob(Engine& engine, const std::string& path, TerminalLog& log, std::ostream& out,
               std::ostream& err);

}  // namespace cm
