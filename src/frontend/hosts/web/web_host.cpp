// The browser's host: the page's canvas as an SDL window with an OpenGL ES
// 3.0 (WebGL 2) context, and the browser's frame callback in place of the
// desktop's loop. runDesktop returns once the callback is installed; the
// front end then runs for the life of the page, one frame per callback with
// the real time since the last one.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/files/file_io.h"
#include "frontend/front_end.h"
#include "frontend/hosts/host.h"
#include "frontend/hosts/web/web_page.h"

namespace cm::frontend {
namespace {

struct Page {
  SDL_Window* window = nullptr;
  std::unique_ptr<FrontEnd> frontEnd;
  Uint64 last = 0;
};
std::unique_ptr<Page> page;

void frame() {
  const Uint64 now = SDL_GetPerformanceCounter();
  const float dt = static_cast<float>(now - page->last) / static_cast<float>(SDL_GetPerformanceFrequency());
  page->last = now;
  // A page has no window to close; the callback stops only if SDL says quit.
  if (!page->frontEnd->frame(dt)) emscripten_cancel_main_loop();
  SDL_GL_SwapWindow(page->window);
}

}  // namespace

FrontEnd* pageFrontEnd() {
  return page ? page->frontEnd.get() : nullptr;
}

int runDesktop(Engine& engine, const DesktopOptions& opt, const std::function<bool(Engine&)>& setup) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "carmech: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  // SDL asks EGL for desktop OpenGL unless told ES, and the browser's EGL refuses that.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The page sizes the canvas in CSS pixels (it fills the screen); the
  // drawing buffer follows the device-pixel ratio, and both follow resizes
  // and orientation changes.
  SDL_Window* window = SDL_CreateWindow(opt.title.c_str(), 0, 0, opt.width, opt.height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!gl) {
    std::fprintf(stderr, "carmech: cannot open a WebGL 2 canvas: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GetWindowSize(window, &engine.screen().width, &engine.screen().height);
  // The sound output looks for a sound card in the file system and, finding
  // none, would pick SDL's silent driver; the browser plays through Web Audio.
  setenv("SDL_AUDIODRIVER", "emscripten", 1);
  if (!setup(engine)) return 1;

  page = std::make_unique<Page>();
  page->window = window;
  page->frontEnd = std::make_unique<FrontEnd>(window, engine);
  // The page decides the canvas size, not the scene's resolution requests.
  page->frontEnd->keepWindowSize(true);
  // A phone or tablet (the page finds its only pointer is a finger) has no
  // keys to learn: the keys help does not open by itself at the first start
  // there. F1 or H still opens it where a keyboard is attached.
  page->frontEnd->overlay().help().openOnFirstStart(!EM_ASM_INT(return Module.carmechFingerOnly ? 1 : 0));
  page->last = SDL_GetPerformanceCounter();
  // Settings live in an IndexedDB-backed folder (storage.js): each save is written through.
  files::setAfterWrite([](const std::string&) { EM_ASM(Module.carmechPersist()); });
  emscripten_set_main_loop(frame, 0, 0);
  // Headless browsers pace animation frames unevenly; a timer gives tests a steady loop.
  if (EM_ASM_INT(return Module.carmechTimerLoop ? 1 : 0))
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 16);
  EM_ASM(if (Module.carmechStarted) Module.carmechStarted());
  return 0;
}

}  // namespace cm::frontend
