// The window both hosts open: an SDL window with an OpenGL 3.3 core context,
// or OpenGL ES 3.0 (WebGL 2 in the browser) where the GL layer is built with
// CARMECH_GLES3. It reads its events through input/ and runs Dear ImGui's SDL
// back end; the host keeps the loop.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/hosts/host.h"

namespace cm::frontend {

class SdlWindow : public HostWindow {
 public:
  struct Request {
    std::string title;
    int width = 1280, height = 720;
    Uint32 flags = SDL_WINDOW_RESIZABLE;  // besides SDL_WINDOW_OPENGL
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  };
  // Opens the window and makes its context current; null with `error` (SDL's
  // own words) when either cannot be had. SDL's video must be started.
  static std::unique_ptr<SdlWindow> open(const Request& request, std::string& error);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* sdl() const { return window_; }
  void swap() { SDL_GL_SwapWindow(window_); }
  // Where geometry() reads the display's pixel density (each host knows its
  // display's way); 1 until one is given.
  void readDensityWith(std::function<float()> density) { density_ = std::move(density); }
  // Events read before the system's own in the next readEvents (a script's).
  void play(std::vector<SDL_Event> events) { played_ = std::move(events); }

  WindowGeometry geometry() const override;
  void readEvents(std::vector<InputEvent>& out) override;
  void startUi() override;
  void beginUiFrame() override;
  void stopUi() override;
  void setFullScreen(bool on) override;
  void setSize(int width, int height) override;

 private:
  SdlWindow(SDL_Window* window, SDL_GLContext gl) : window_(window), gl_(gl) {}
  SDL_Window* window_;
  SDL_GLContext gl_;
  std::vector<SDL_Event> played_;
  std::function<float()> density_;
};

}  // namespace cm::frontend
