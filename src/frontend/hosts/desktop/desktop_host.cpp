#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/files/file_io.h"
#include "frontend/front_end.h"
#include "frontend/hosts/host.h"
#include "frontend/hosts/sdl_window.h"
#include "frontend/input/event_script.h"
#include "frontend/render/screenshot.h"

namespace cm::frontend {
namespace {

bool hasEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Sleeps off what is left of the frame's share of a second, so a driver that
// does not wait for vsync (Xvfb, offscreen, some compositors) does not spin a core.
// After a frame that drew nothing new the screen is idle: the next frame comes
// with the next input, or a tenth of a second on.
void keepFrameRate(Uint64 frameStart, int targetFrameRate, bool idle) {
  const int fps = idle ? 10 : targetFrameRate > 0 ? targetFrameRate : 60;
  const double budget = 1.0 / fps;
  const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
  if (spent >= budget) return;
  const auto wait = static_cast<Uint32>((budget - spent) * 1000.0);
  if (idle)
    SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
  else
    SDL_Delay(wait);
}

// True when a sound server socket or a sound card device is there to open.
bool soundDeviceLikely() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists("/dev/snd", ec)) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && (fs::exists(std::string(runtime) + "/pulse/native", ec) ||
                     fs::exists(std::string(runtime) + "/pipewire-0", ec));
}

// Without any sound device, SDL's ALSA backend prints pages of noise before
// failing: go straight to the silent dummy driver.
void chooseAudioDriver() {
  if (!std::getenv("SDL_AUDIODRIVER") && !soundDeviceLikely()) setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// The window takes the display's orientation and fits on it: a portrait
// display (a phone, or Xvfb set up as one) gets a portrait window.
void fitToDisplay(int& width, int& height) {
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return;
  if ((bounds.h > bounds.w) != (height > width)) std::swap(width, height);
  const float fit = std::min({1.0f, static_cast<float>(bounds.w) / static_cast<float>(width),
                              static_cast<float>(bounds.h) / static_cast<float>(height)});
  width = static_cast<int>(static_cast<float>(width) * fit);
  height = static_cast<int>(static_cast<float>(height) * fit);
}

// The display's pixels per 1/160 inch (the density at which a finger's 7 mm
// are 44 pixels): from the DPI the display under the window reports, 1 where
// it reports none; `given` (--pixel-density) wins over both.
std::function<float()> densityOf(SDL_Window* window, float given) {
  if (given > 0) return [given] { return given; };
  return [window] {
    float dpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || !(dpi > 0)) return 1.0f;
    return dpi / 160;
  };
}

// The layout report of the last frame; false with the reason when it cannot
// be made or written (the screenshot is saved either way).
bool writeLayout(const std::string& path, FrontEnd& frontEnd, std::string& error) {
  std::string json;
  try {
    json = frontEnd.layoutJson();
  } catch (const std::exception& e) {
    error = path + ": cannot report the layout (" + e.what() + ")";
    return false;
  }
  return files::writeAtomic(path, json, error);
}

}  // namespace

bool chooseVideoDriver(bool screenshot, std::string& message) {
  if (hasEnv("DISPLAY") || hasEnv("WAYLAND_DISPLAY") || hasEnv("SDL_VIDEODRIVER")) return true;
  if (screenshot) {
    message = "carmech: no display found; drawing the screenshot in an offscreen window";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return true;
  }
  message =
      "carmech: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so there is no window to "
      "open.\n"
      "  Run it on a desktop, under xvfb-run, with SDL_VIDEODRIVER=offscreen, or use --headless.";
  return false;
}

int runHost(Engine& engine, const WindowOptions& opt, const std::function<bool(Engine&)>& setup) {
  EventScript script;
  std::string scriptError;
  if (!opt.events.empty() && !script.read(opt.events, scriptError)) {
    std::fprintf(stderr, "carmech: %s\n", scriptError.c_str());
    return 1;
  }
  std::string message;
  const bool haveDisplay = chooseVideoDriver(!opt.screenshot.empty(), message);
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  if (!haveDisplay) return 1;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "carmech: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  int width = opt.width(), height = opt.height();
  if (opt.fitToDisplay()) fitToDisplay(width, height);
  std::string error;
  std::unique_ptr<SdlWindow> window = SdlWindow::open({opt.title, width, height}, error);
  if (!window) {
    std::fprintf(stderr, "carmech: cannot open an OpenGL 3.3 window: %s\n", error.c_str());
    SDL_Quit();
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  window->readDensityWith(densityOf(window->sdl(), opt.pixelDensity));

  int code = 0;
  engine.screen().width = width;
  engine.screen().height = height;
  engine.screen().touchOnly = opt.touchOnly;
  if (!setup(engine)) code = 1;
  {
    chooseAudioDriver();
    FrontEnd frontEnd(*window, engine);
    const bool screenshot = !opt.screenshot.empty();
    // Screenshot runs keep the size asked for, unless they play input (a test of window changes).
    frontEnd.keepWindowSize(screenshot && script.empty());
    frontEnd.overlay().help().openOnFirstStart(!screenshot && !opt.touchOnly);
    frontEnd.measureOverlay(screenshot);
    frontEnd.drawEveryFrame(screenshot);
    frontEnd.chooseQuality(!screenshot);
    frontEnd.cards().inspector().showPowerPath = opt.powerPath;
    frontEnd.cards().showNames = opt.names;
    frontEnd.scriptAt(opt.pickFrame(), opt.pick, opt.clicks);
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = code == 0;
    for (int frames = 1; running; ++frames) {
      const Uint64 start = SDL_GetPerformanceCounter();
      const float dt = static_cast<float>(start - last) / static_cast<float>(SDL_GetPerformanceFrequency());
      last = start;
      // Screenshot runs use a fixed frame time so the picture does not depend on the machine.
      window->play(script.due(frames, frontEnd.geometry().width, frontEnd.geometry().height));
      running = frontEnd.frame(screenshot ? 1.0f / 60.0f : dt);
      if (frontEnd.scriptFailed()) {
        code = 1;
        break;
      }
      if (screenshot && frames >= opt.screenshotFrames) {
        const WindowGeometry& g = frontEnd.geometry();
        std::string error;
        if (!writeScreenshot(opt.screenshot, g.drawableWidth, g.drawableHeight, error)) {
          std::fprintf(stderr, "carmech: %s\n", error.c_str());
          code = 1;
        }
        if (!opt.uiLayout.empty() && !writeLayout(opt.uiLayout, frontEnd, error)) {
          std::fprintf(stderr, "carmech: %s\n", error.c_str());
          code = 1;
        }
        running = false;
      }
      if (frontEnd.drawn()) window->swap();
      frontEnd.stats().endFrame();
      if (!screenshot) keepFrameRate(start, engine.time().targetFrameRate, !frontEnd.drawn());
    }
    if (screenshot) frontEnd.stats().print(stdout);
  }
  window.reset();
  SDL_Quit();
  // Saved here rather than as the engine shuts down, so that a failure (the
  // settings store has logged why) makes the exit code.
  if (!engine.settings().save() && code == 0) code = 1;
  return code;
}

}  // namespace cm::frontend
