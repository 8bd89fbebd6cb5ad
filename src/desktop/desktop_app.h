// The desktop host: an SDL2 window with an OpenGL 3.3 core context, the
// scene drawn by the Renderer and the scene's UI (labels, buttons, hold
// controls, sliders) drawn and operated with Dear ImGui. It calls
// Engine::frame once per displayed frame.
#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"

namespace cm::desktop {

struct DesktopOptions {
  int width = 1280;
  int height = 720;
  // When set: run this many frames, write a PNG screenshot of the last one, and quit.
  std::string screenshotPath;
  int screenshotFrames = 120;
  std::string title = "carmech";
};

// Opens the window, lets `setup` fill the engine (load a scene), and runs
// until the window closes. Returns the process exit code.
int runDesktop(Engine& engine, const DesktopOptions& options, const std::function<bool(Engine&)>& setup);

}  // namespace cm::desktop
