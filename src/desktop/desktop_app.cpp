/*
 * Runs the engine in an SDL window: runDesktop opens the window and the GL context, lets `setup`
 * fill the engine, then loops until the user quits or a screenshot is taken. Each pass turns SDL
 * events into the engine's Input, steps the engine, builds the ImGui overlays and draws the scene
 * with them on top. The helpers above it share no state of their own; they work on the Input,
 * Screen or Engine passed in. The order within a pass matters: touches age before new events
 * arrive, axes are derived after them, and ImGui::Render precedes the renderer's draw.
 */
#include "desktop/desktop_app.h"

#include <SDL.h>
#include <imgui/backends/imgui_impl_opengl3.h>
#include <imgui/backends/imgui_impl_sdl.h>
#include <imgui/imgui.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "desktop/advert_overlay.h"
#include "desktop/audio_output.h"
#include "desktop/frame_stats.h"
#include "desktop/part_card.h"
#include "desktop/render/gl.h"
#include "desktop/renderer.h"
#include "desktop/ui_overlay.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace cm::desktop {
namespace {

std::string keyName(SDL_Keycode k) {
  // Lower case makes SDL's "W" or "Space" match the names that updateAxes looks up. The lambda
  // takes unsigned char because tolower is undefined for negative values.
  std::string n = SDL_GetKeyName(k);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  return n;
}

void updateAxes(Input& in) {
  auto held = [&](const char* a, const char* b) { return in.getKey(a) || in.getKey(b); };
  // Opposite keys cancel: w and s held together give 1 - 1 = 0.
  in.axes["Vertical"] = (held("w", "up") ? 1.0f : 0.0f) - (held("s", "down") ? 1.0f : 0.0f);
  in.axes["Horizontal"] = (held("d", "right") ? 1.0f : 0.0f) - (held("a", "left") ? 1.0f : 0.0f);
  if (in.getKey("space"))
    in.buttonsHeld.insert("Jump");
  else
    in.buttonsHeld.erase("Jump");
}

// Touches that ended last frame go; the rest stand still until they move again.
void ageTouches(Input& in) {
  in.touches.erase(std::remove_if(in.touches.begin(), in.touches.end(),
                                  [](const Touch& t) { return t.phase == Touch::Phase::Ended; }),
                   in.touches.end());
  for (Touch& t : in.touches) {
    // A finger that rests sends no events, so without this reset it would repeat its last movement
    // every frame.
    t.phase = Touch::Phase::Stationary;
    t.deltaPosition = {};
  }
}

void handleFinger(const SDL_TouchFingerEvent& f, Uint32 type, Input& in, int width, int height) {
  // SDL gives normalised coordinates from the top left; Input counts pixels from the bottom left.
  const Vec3 pos{f.x * static_cast<float>(width), (1.0f - f.y) * static_cast<float>(height), 0};
  // The finger id ties later motion and release events to the touch that began with it. Motion or
  // release of an unknown finger is dropped below, and a second press of a known one changes
  // nothing.
  const int id = static_cast<int>(f.fingerId);
  auto it =
      std::find_if(in.touches.begin(), in.touches.end(), [&](const Touch& t) { return t.fingerId == id; });
  if (type == SDL_FINGERDOWN) {
    if (it == in.touches.end()) in.touches.push_back(Touch{id, pos, {}, Touch::Phase::Began});
    return;
  }
  if (it == in.touches.end()) return;
  // Several motion events can arrive in one frame, so their steps add up: moves of 3 and 4 pixels
  // give a delta of 7. The phase is that of the last event.
  it->deltaPosition = it->deltaPosition + (pos - it->position);
  it->position = pos;
  it->phase = type == SDL_FINGERUP ? Touch::Phase::Ended : Touch::Phase::Moved;
}

// Applies resolution and full-screen changes the scene made (the menu's quality levels).
struct WindowMode {
  int width = 0, height = 0;
  bool fullScreen = false;
  void apply(SDL_Window* window, const Screen& screen) {
    // Compares with the last request, not with the window's real size, so a window the user has
    // resized by hand is left alone until the scene asks for something else.
    if (screen.width == width && screen.height == height && screen.fullScreen == fullScreen) return;
    width = screen.width;
    height = screen.height;
    fullScreen = screen.fullScreen;
    // Full screen is left before the size is set, since the size applies to a normal window.
    // Desktop full screen keeps the display's own resolution, so width and height are not used
    // there.
    SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullScreen && width > 0 && height > 0) SDL_SetWindowSize(window, width, height);
  }
};

void handleEvent(const SDL_Event& e, Input& in, int width, int height, bool imguiWantsMouse) {
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: handleFinger(e.tfinger, e.type, in, width, height); break;
    case SDL_KEYDOWN:
      // Key repeats are left out of keysDown, so holding a key counts as one press.
      if (!e.key.repeat) in.keysDown.insert(keyName(e.key.keysym.sym));
      in.keysHeld.insert(keyName(e.key.keysym.sym));
      break;
    case SDL_KEYUP: in.keysHeld.erase(keyName(e.key.keysym.sym)); break;
    case SDL_MOUSEMOTION:
      in.mousePosition = {static_cast<float>(e.motion.x), static_cast<float>(height - e.motion.y), 0};
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Only presses are withheld from the scene. A release still gets through, or a button
      // pressed in the scene and let go over an ImGui window would stay held.
      if (imguiWantsMouse && e.type == SDL_MOUSEBUTTONDOWN) break;
      int b = e.button.button == SDL_BUTTON_LEFT ? 0 : (e.button.button == SDL_BUTTON_RIGHT ? 1 : 2);
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      in.mouseHeld[b] = down;
      if (down) in.mouseDown[b] = true;
      break;
    }
    case SDL_MOUSEWHEEL:
      if (!imguiWantsMouse) in.mouseScroll += static_cast<float>(e.wheel.y);
      break;
    default: break;
  }
}

// Presses the first active button of the scene with this label, as a click on it would.
void pressButton(Engine& engine, const std::string& label) {
  // Inactive objects and disabled buttons are passed over, and the search stops at the first
  // match, so a second button with the same label is not pressed.
  for (const auto& o : engine.scene().objects())
    if (o->alive() && o->activeInHierarchy())
      if (auto* b = o->findComponent<Button>(); b && b->enabled() && b->label == label) {
        b->press();
        return;
      }
  std::fprintf(stderr, "carmech: no button labelled '%s' to press\n", label.c_str());
}

bool writeScreenshot(const std::string& path, int w, int h) {
  std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
  // Four bytes per pixel keep each row a multiple of 4 bytes, which is GL's default row alignment,
  // so the rows lie in `px` without padding.
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  std::vector<unsigned char> flipped(px.size());
  // GL returns the bottom row first and PNG wants the top one first: with h = 720, output row 0 is
  // copied from row 719.
  for (int y = 0; y < h; ++y)
    std::copy_n(&px[static_cast<size_t>(h - 1 - y) * w * 4], w * 4, &flipped[static_cast<size_t>(y) * w * 4]);
  return stbi_write_png(path.c_str(), w, h, 4, flipped.data(), w * 4) != 0;
}

}  // namespace

int runDesktop(Engine& engine, const DesktopOptions& opt, const std::function<bool(Engine&)>& setup) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    std::fprintf(stderr,
                 "carmech: no display found (DISPLAY is not set); drawing to an invisible offscreen window. "
                 "Use --headless to run without a window.\n");
    // SDL reads the variable when it starts, so it is set before SDL_Init. The final 0 keeps a
    // value that is already there.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "carmech: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  // The context attributes take effect only if they are set before the window and its context are
  // created.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        opt.width, opt.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
  // A null `gl` covers both failures, no window and no context, so the window is destroyed only if
  // it exists.
  if (!gl) {
    std::fprintf(stderr, "carmech: cannot open an OpenGL 3.3 window: %s\n", SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  // Without a file name ImGui neither loads nor saves window positions, so each run starts with
  // the same layout.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window, gl);
  ImGui_ImplOpenGL3_Init("#version 330 core");

  int code = 0;
  // The screen size is set before `setup`, so that a scene being loaded can already read it.
  engine.screen().width = opt.width;
  engine.screen().height = opt.height;
  // A failed setup skips the loop through `running` but still goes through the whole teardown
  // below.
  if (!setup(engine)) code = 1;
  {
    // This block ends the lives of the renderer, audio and cards before ImGui and the GL context
    // are torn down. Keep objects that own GL resources inside it.
    Renderer renderer;
    renderer.setOverlay([] { ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData()); });
    AudioOutput audio;
    PartCardOverlay cards(engine);
    cards.inspector().showPowerPath = opt.showPowerPath;
    renderer.setTint([&cards](const SceneObject& o) { return cards.tintFor(o); });
    // Starts from the size the window was opened with, so the first apply does nothing unless the
    // scene has changed the mode.
    WindowMode windowMode{opt.width, opt.height, false};
    Uint64 last = SDL_GetPerformanceCounter();
    int frames = 0;
    FrameStats stats;
    bool running = code == 0;
    while (running) {
      stats.beginFrame();
      SDL_Event e;
      int w = opt.width, h = opt.height;
      SDL_GL_GetDrawableSize(window, &w, &h);
      // A touch that ends during the polling below is seen by this pass's engine frame and removed
      // here on the next pass.
      ageTouches(engine.input());
      while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_QUIT) running = false;
        // ImGui has already had the event, and a quit has been noted; holding it back keeps it
        // only from the scene's input.
        if (cards.holdBack(e, w, h, ImGui::GetIO().WantCaptureMouse)) continue;
        handleEvent(e, engine.input(), w, h, ImGui::GetIO().WantCaptureMouse);
      }
      updateAxes(engine.input());
      Uint64 now = SDL_GetPerformanceCounter();
      float dt = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
      last = now;
      // Screenshot runs use a fixed frame time so the picture does not depend on the machine.
      engine.frame(opt.screenshotPath.empty() ? dt : 1.0f / 60.0f);
      stats.simulationDone();
      audio.afterFrame(engine);
      cards.update();
      // Picks and clicks come after the frame's simulation and before its drawing, the pick first.
      if (opt.pick && engine.time().frameCount == opt.pickFrame) cards.tapAt(opt.pick->x, opt.pick->y);
      if (engine.time().frameCount == opt.pickFrame)
        for (const std::string& label : opt.clicks) pressButton(engine, label);
      // Screenshot runs keep the size they were asked for.
      if (opt.screenshotPath.empty()) windowMode.apply(window, engine.screen());

      ImGui_ImplOpenGL3_NewFrame();
      ImGui_ImplSDL2_NewFrame();
      ImGui::NewFrame();
      drawUiOverlay(engine);
      drawAdvertOverlay(engine);
      cards.draw(w, h);
      // Completes the draw data that the overlay callback given to the renderer fetches, so all
      // overlay windows must be submitted before this.
      ImGui::Render();
      renderer.draw(engine, w, h);
      // `frames` advances only in screenshot runs, as the test before it stops the evaluation
      // otherwise. The default 120 frames of 1/60 s make 2 s of frame time.
      if (!opt.screenshotPath.empty() && ++frames >= opt.screenshotFrames) {
        // The picture is read before the swap, because the back buffer's contents are undefined
        // after it.
        if (!writeScreenshot(opt.screenshotPath, w, h)) {
          std::fprintf(stderr, "carmech: cannot write %s\n", opt.screenshotPath.c_str());
          code = 1;
        }
        running = false;
      }
      SDL_GL_SwapWindow(window);
      stats.endFrame();
    }
    if (!opt.screenshotPath.empty()) stats.print(stdout);
  }
  // Teardown runs against the order of creation: the ImGui backends need the ImGui context, and
  // the OpenGL one also needs the GL context.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return code;
}

}  // namespace cm::desktop
