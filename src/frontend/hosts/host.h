// What every platform's host provides the front end, and how the program
// opens it. A host (hosts/desktop/, hosts/web/) supplies:
//   - a window with its GL context (GL 3.3 core, or GL ES 3.0 where the GL
//     layer is built with CARMECH_GLES3): a HostWindow, here one SdlWindow
//     (hosts/sdl_window.h) for both;
//   - frame pacing: it calls FrontEnd::frame once per displayed frame with
//     the real time since the last (the desktop's loop keeps to the scene's
//     frame rate, the browser's frame callback to the display's);
//   - the audio device: it picks the sound driver before the front end's
//     AudioOutput opens it;
//   - where settings live: the engine's settings file, kept through the
//     platform's storage (a file, or the browser's IndexedDB);
//   - display metrics: the window's logical size, its drawable pixels and
//     the display's pixel density (desktop: its DPI / 160; browser: the
//     device-pixel ratio), read afresh every frame;
//   - the first-start policy: whether the keys help opens by itself.
// runHost is each host's entry; openWindow the program's way to it.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/program/window_options.h"
#include "frontend/input/input_event.h"

namespace cm::frontend {

struct WindowGeometry {
  int width = 0, height = 0;                  // logical size: pointer events and the overlay
  int drawableWidth = 0, drawableHeight = 0;  // pixels of the GL framebuffer
  float pixelDensity = 1;                     // the display's pixels per 1/160 inch
  // The same density in logical pixels, which taps come in: on a display
  // whose logical pixels are several of its own (a browser's CSS pixels, a
  // Retina window's points) it is divided by that many. Kept to [1, 4]: a
  // coarser screen (a desktop monitor) is seen from further away, and no
  // phone is finer.
  float logicalDensity() const {
    const float perLogical = width > 0 && drawableWidth > 0 ? static_cast<float>(drawableWidth) / width : 1;
    return std::clamp(pixelDensity / perLogical, 1.0f, 4.0f);
  }
};

// The window and its GL context, as the front end uses them each frame.
class HostWindow {
 public:
  virtual ~HostWindow() = default;
  virtual WindowGeometry geometry() const = 0;
  // This frame's input, in order.
  virtual void readEvents(std::vector<InputEvent>& out) = 0;
  // Dear ImGui's platform side: started after the fonts load, a frame begun
  // before each ImGui frame, stopped before the ImGui context goes.
  virtual void startUi() = 0;
  virtual void beginUiFrame() = 0;
  virtual void stopUi() = 0;
  // The scene's resolution and full-screen requests (the menu's quality levels).
  virtual void setFullScreen(bool on) = 0;
  virtual void setSize(int width, int height) = 0;
};

// Opens the window, lets `setup` fill the engine (load a scene), and runs
// until the window closes. Returns the process exit code.
int runHost(Engine& engine, const WindowOptions& options, const std::function<bool(Engine&)>& setup);

// What the program calls to open the window. Where the front end is built
// as a module of its own, this loads it first (from beside the program), so
// that a run without a window never loads the window, GL and sound
// libraries; in a build linked in one piece it is runHost itself. It
// takes the engine: on the desktop it goes when the window closes, in the
// browser (where this returns once the page's frame callback is installed)
// it stays for the life of the page.
int openWindow(std::unique_ptr<Engine> engine, const WindowOptions& options,
               const std::function<bool(Engine&)>& setup);

// Whether openWindow returns only once the window has closed (the desktop),
// or at once, the page running on after main() (the browser).
bool openWindowWaitsForClose();

// The module's entry point, looked up by this name once it is loaded.
extern "C" int carmech_desktop_run(Engine& engine, const WindowOptions& options,
                                   const std::function<bool(Engine&)>& setup);
// Chooses the video driver before SDL starts. Without a display and without
// SDL_VIDEODRIVER there is nothing to show a window on: screenshot runs fall
// back to the offscreen driver, anything else gets a message and false.
bool chooseVideoDriver(bool screenshot, std::string& message);

}  // namespace cm::frontend
