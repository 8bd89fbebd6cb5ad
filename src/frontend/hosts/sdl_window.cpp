/*
 * Opens an SDL window with its GL context and answers the front end's per-frame calls by passing
 * them to SDL and to Dear ImGui's SDL back end. The window and context are owned together from
 * open until the destructor. Events queued with play wait in played_ until the next readEvents
 * hands them on with the window's own.
 */
#include "frontend/hosts/sdl_window.h"

#include <imgui/backends/imgui_impl_sdl.h>

#include "frontend/input/sdl_events.h"

namespace cm::frontend {

std::unique_ptr<SdlWindow> SdlWindow::open(const Request& r, std::string& error) {
#ifdef CARMECH_GLES3
  // SDL asks EGL for desktop OpenGL unless told ES, and a browser's EGL refuses that.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The GL attributes above must be set first, since SDL reads them when it creates the window and
  // context.
  SDL_Window* window =
      SDL_CreateWindow(r.title.c_str(), r.x, r.y, r.width, r.height, SDL_WINDOW_OPENGL | r.flags);
  SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!gl) {
    // Copied before the window is destroyed, as a later SDL call may replace the error text.
    error = SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    return nullptr;
  }
  return std::unique_ptr<SdlWindow>(new SdlWindow(window, gl));
}

SdlWindow::~SdlWindow() {
  SDL_GL_DeleteContext(gl_);
  SDL_DestroyWindow(window_);
}

WindowGeometry SdlWindow::geometry() const {
  WindowGeometry g;
  SDL_GetWindowSize(window_, &g.width, &g.height);
  SDL_GL_GetDrawableSize(window_, &g.drawableWidth, &g.drawableHeight);
  // Without a density reader the struct's default of 1 stands.
  if (density_) g.pixelDensity = density_();
  return g;
}

void SdlWindow::readEvents(std::vector<InputEvent>& out) {
  cm::frontend::readEvents(window_, std::move(played_), out);
  // A moved-from vector has unspecified contents; clearing it keeps played events from being
  // delivered twice.
  played_.clear();
}

void SdlWindow::startUi() {
  ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
}

void SdlWindow::beginUiFrame() {
  ImGui_ImplSDL2_NewFrame();
}

void SdlWindow::stopUi() {
  ImGui_ImplSDL2_Shutdown();
}

void SdlWindow::setFullScreen(bool on) {
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::setSize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
}

}  // namespace cm::frontend
