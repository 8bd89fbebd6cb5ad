// The browser's host: the page's canvas as an SDL window with an OpenGL ES
// 3.0 (WebGL 2) context (the GL layer is built with CARMECH_GLES3 here), and
// the browser's frame callback in place of the desktop's loop. runHost
// returns once the callback is installed; the front end then runs for the
// life of the page, one frame per callback with the real time since the last.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/files/file_io.h"
#include "frontend/front_end.h"
#include "frontend/hosts/host.h"
#include "frontend/hosts/sdl_window.h"
#include "frontend/hosts/web/web_page.h"

namespace cm::frontend {
namespace {

struct Page {
  Engine* engine = nullptr;
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<FrontEnd> frontEnd;
  Uint64 last = 0;
  // What the page was last told: the open scene and the quality level.
  std::string scene;
  int quality = -1;
};
std::unique_ptr<Page> page;

// The page keeps a history entry for the level (Back leaves it for the menu)
// and the quality the player chose in the menu, for the next visit.
void tellPage() {
  const std::string& scene = page->engine->scene().name();
  if (scene != page->scene) {
    page->scene = scene;
    EM_ASM(
        {
          if (Module.carmechScene) Module.carmechScene(UTF8ToString($0));
        },
        scene.c_str());
  }
  const int quality = page->engine->screen().qualityLevel;
  if (quality != page->quality) {
    // The level the page started at is no choice; later changes are the menu's.
    if (page->quality >= 0)
      EM_ASM(
          {
            if (Module.carmechQualityChosen) Module.carmechQualityChosen($0);
          },
          quality);
    page->quality = quality;
  }
}

void frame() {
  const Uint64 now = SDL_GetPerformanceCounter();
  const float dt = static_cast<float>(now - page->last) / static_cast<float>(SDL_GetPerformanceFrequency());
  // After a frame that drew nothing new the page is idle: the next frame runs
  // when input comes, or a tenth of a second on; the canvas keeps its picture.
  if (!page->frontEnd->drawn() && dt < 0.1f && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
  page->last = now;
  // A page has no window to close; the callback stops only if SDL says quit.
  if (!page->frontEnd->frame(dt)) emscripten_cancel_main_loop();
  if (page->frontEnd->drawn()) page->window->swap();
  // The callback's own time (the browser composites the canvas after it).
  page->frontEnd->stats().endFrame();
  tellPage();
}

}  // namespace

FrontEnd* pageFrontEnd() {
  return page ? page->frontEnd.get() : nullptr;
}

}  // namespace cm::frontend

extern "C" {

// The page was hidden (1) or shown again (0): the game stands still while it
// is hidden, and the first frame after counts from the moment it came back.
EMSCRIPTEN_KEEPALIVE void carmech_page_hidden(int hidden) {
  using cm::frontend::page;
  if (!page) return;
  page->engine->setHostSuspended(hidden != 0);
  page->last = SDL_GetPerformanceCounter();
}

// The browser's Back: what the Escape key does (in the level, its Home control).
EMSCRIPTEN_KEEPALIVE void carmech_back() {
  using cm::frontend::page;
  if (page) page->engine->input().keysDown.insert("escape");
}
}

namespace cm::frontend {

int runHost(Engine& engine, const WindowOptions& opt, const std::function<bool(Engine&)>& setup) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "carmech: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  // The page sizes the canvas in CSS pixels (it fills the screen); the
  // drawing buffer follows the device-pixel ratio, and both follow resizes
  // and orientation changes.
  std::string error;
  std::unique_ptr<SdlWindow> window = SdlWindow::open(
      {opt.title, opt.width(), opt.height(), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, 0, 0}, error);
  if (!window) {
    std::fprintf(stderr, "carmech: cannot open a WebGL 2 canvas: %s\n", error.c_str());
    return 1;
  }
  SDL_GetWindowSize(window->sdl(), &engine.screen().width, &engine.screen().height);
  // The device-pixel ratio is the display's pixels per CSS pixel, and a CSS
  // pixel is about 1/160 inch on a phone: the density as the desktop counts
  // it. Read each frame, as zooming the page or moving it to another screen changes it.
  const float given = opt.pixelDensity;
  window->readDensityWith([given] {
    return given > 0 ? given : static_cast<float>(EM_ASM_DOUBLE(return window.devicePixelRatio || 1));
  });
  // The browser plays through Web Audio, SDL's emscripten sound driver.
  setenv("SDL_AUDIODRIVER", "emscripten", 1);
  if (!setup(engine)) return 1;

  page = std::make_unique<Page>();
  page->engine = &engine;
  page->window = std::move(window);
  page->frontEnd = std::make_unique<FrontEnd>(*page->window, engine);
  // The page decides the canvas size, not the scene's resolution requests.
  page->frontEnd->keepWindowSize(true);
  // A phone or tablet (the page finds its only pointer is a finger) has no
  // keys to learn: the keys help does not open by itself at the first start
  // there. F1 or H still opens it where a keyboard is attached.
  const bool fingerOnly = EM_ASM_INT(return Module.carmechFingerOnly ? 1 : 0);
  page->frontEnd->overlay().help().openOnFirstStart(!fingerOnly);
  // Help texts name the on-screen controls there, not the keys.
  engine.screen().touchOnly = fingerOnly;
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
