// The native desktop host: an SDL2 window with an OpenGL 3.3 core context,
// a loop that runs the front end's frame once per displayed frame, keeps to
// the scene's target frame rate when the driver does not wait for vsync, and
// saves a screenshot when asked.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace cm::frontend {

struct DesktopOptions {
  int width = 1280;
  int height = 720;
  // Turned to the display's orientation and shrunk to fit on it; off, the size is kept as given.
  bool fitToDisplay = true;
  // When set: run this many frames, write a PNG screenshot of the last one, and quit.
  std::string screenshotPath;
  int screenshotFrames = 120;
  // With a screenshot: also write the laid-out controls of the last frame (JSON).
  std::string uiLayoutPath;
  // With a screenshot: touches, clicks and keys played at given frames (see event_script.h).
  std::string eventsPath;
  std::string title = "carmech";
  // A tap on the 3D view at this pixel on frame pickFrame (for screenshots of a part's card).
  std::optional<Vec3> pick;
  int pickFrame = 60;
  // Buttons pressed by label on frame pickFrame (for screenshots of what a control changes).
  std::vector<std::string> clicks;
  bool showPowerPath = false;  // the inspector's power path lit from the start
  bool showNames = false;      // the parts' name callouts on from the start
};

// Opens the window, lets `setup` fill the engine (load a scene), and runs
// until the window closes. Returns the process exit code.
int runDesktop(Engine& engine, const DesktopOptions& options, const std::function<bool(Engine&)>& setup);

// What the program calls to open the window. Where the front end is built
// as a module of its own, this loads it first (from beside the program), so
// that a run without a window never loads the window, GL and sound
// libraries; in a build linked in one piece it is runDesktop itself. It
// takes the engine: on the desktop it goes when the window closes, in the
// browser (where this returns once the page's frame callback is installed)
// it stays for the life of the page.
int openDesktop(std::unique_ptr<Engine> engine, const DesktopOptions& options,
                const std::function<bool(Engine&)>& setup);

// The module's entry point, looked up by this name once it is loaded.
extern "C" int carmech_desktop_run(Engine& engine, const DesktopOptions& options,
                                   const std::function<bool(Engine&)>& setup);
// Chooses the video driver before SDL starts. Without a display and without
// SDL_VIDEODRIVER there is nothing to show a window on: screenshot runs fall
// back to the offscreen driver, anything else gets a message and false.
bool chooseVideoDriver(bool screenshot, std::string& message);

}  // namespace cm::frontend
