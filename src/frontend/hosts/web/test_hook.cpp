// What the page's tests ask the running program: the open scene, the stored
// settings, any telemetry column (a car's position, a component's field) and
// where the last frame laid out the controls. The tests drive the program
// through the page itself (taps on the canvas); this only reads.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "engine/files/json.h"
#include "engine/scenario/scenario.h"
#include "frontend/front_end.h"
#include "frontend/hosts/web/web_page.h"

namespace {

// The returned text stays valid until the next call.
const char* keep(std::string text) {
  static std::string kept;
  kept = std::move(text);
  return kept.c_str();
}

}  // namespace

extern "C" {

// {"scene", "time", "frames", "width", "height", "quality", "help", "advertClose",
// "tour", "settings": {...}}: "help" while the keys help is shown, "advertClose" the
// close control's [x, y, w, h] while a full-screen advert is, "tour" the
// playing tour's {"title", "step" (from 1), "of", "reached"}; "{}" before the
// simulator runs.
EMSCRIPTEN_KEEPALIVE const char* carmech_state() {
  cm::Engine* engine = cm::frontend::pageEngine();
  if (!engine) return "{}";
  cm::Value settings = cm::Value::object();
  for (const char* key : {"selectedcar", "screenw", "screenh"})
    if (engine->settings().hasKey(key))
      settings.set(key, cm::Value::number(engine->settings().getInt(key, 0)));
  cm::Value state = cm::Value::object();
  state.set("scene", cm::Value::string(engine->scene().name()));
  state.set("time", cm::Value::number(engine->time().time));
  state.set("frames", cm::Value::number(engine->time().frameCount));
  state.set("width", cm::Value::number(engine->screen().width));
  state.set("height", cm::Value::number(engine->screen().height));
  state.set("quality", cm::Value::number(engine->screen().qualityLevel));
  cm::frontend::FrontEnd* frontEnd = cm::frontend::pageFrontEnd();
  state.set("help", cm::Value::boolean(frontEnd && frontEnd->overlay().lastFrame().helpShown));
  if (frontEnd && frontEnd->overlay().lastFrame().advertShown) {
    const cm::frontend::UiRect& r = frontEnd->overlay().lastFrame().advertClose;
    state.set("advertClose", cm::Value::array({cm::Value::number(r.x), cm::Value::number(r.y),
                                               cm::Value::number(r.w), cm::Value::number(r.h)}));
  }
  if (const cm::TourPlayer* p = frontEnd ? frontEnd->tours().session().player() : nullptr) {
    cm::Value tour = cm::Value::object();
    tour.set("title", cm::Value::string(p->tour().title));
    tour.set("step", cm::Value::number(static_cast<double>(p->index() + 1)));
    tour.set("of", cm::Value::number(static_cast<double>(p->tour().steps.size())));
    tour.set("reached", cm::Value::boolean(p->reached()));
    state.set("tour", std::move(tour));
  }
  state.set("settings", std::move(settings));
  return keep(cm::writeJson(state));
}

// One telemetry column as a scenario names it: `read` x, y, z or speed, or a
// component type and field; "" when the object is not there.
EMSCRIPTEN_KEEPALIVE const char* carmech_read(const char* object, const char* read, const char* component,
                                              const char* field) {
  cm::Engine* engine = cm::frontend::pageEngine();
  if (!engine) return "";
  cm::TelemetryColumn column;
  column.object = object;
  column.read = read;
  column.component = component;
  column.field = field;
  return keep(cm::readTelemetry(*engine, column));
}

// The last frame's controls: [{"label", "kind", "x", "y", "w", "h"}] in page pixels.
EMSCRIPTEN_KEEPALIVE const char* carmech_controls() {
  cm::frontend::FrontEnd* frontEnd = cm::frontend::pageFrontEnd();
  return frontEnd ? keep(frontEnd->layoutJson()) : "[]";
}

// Prints the frame-time line of the frames drawn so far (each pass's share),
// as a screenshot run does natively: web/tests/page_times.mjs compares the two.
EMSCRIPTEN_KEEPALIVE void carmech_print_frame_times() {
  if (cm::frontend::FrontEnd* frontEnd = cm::frontend::pageFrontEnd()) frontEnd->stats().print(stdout);
  std::fflush(stdout);
}
}
