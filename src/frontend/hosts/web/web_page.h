// What the page's test hook reads: the running engine and front end.
#pragma once

namespace cm {
class Engine;
namespace frontend {

class FrontEnd;
// Both null until the page has opened the simulator.
Engine* pageEngine();
FrontEnd* pageFrontEnd();

}  // namespace frontend
}  // namespace cm
