/*
 * Turns a JSON list of timed input into SDL events. read checks each entry and appends it to
 * events_ in file order, keeping positions in window pixels; due then picks the entries of one
 * frame and builds their SDL events through the small helpers. Pixels become fractions only in
 * due, because the window's size may change between frames.
 */
#include "frontend/input/event_script.h"

#include "engine/files/file_io.h"
#include "engine/files/json.h"

namespace cm::frontend {
namespace {

bool point(const Value* v, float& x, float& y) {
  // On false x and y stay untouched, so read can try one key after another on the same event.
  if (!v || !v->isArray() || v->items().size() != 2 || !v->items()[0].isNumber() || !v->items()[1].isNumber())
    return false;
  x = static_cast<float>(v->items()[0].asNumber());
  y = static_cast<float>(v->items()[1].asNumber());
  return true;
}

SDL_Event finger(Uint32 type, long long id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  // SDL's finger positions are fractions of the window, already divided by the caller, while mouse
  // positions are whole pixels.
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.pressure = 1;
  return e;
}

SDL_Event mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event key(Uint32 type, const std::string& name) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
  // The scancode is looked up from the key through the current keyboard layout, so both fields
  // describe the same key.
  e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
  return e;
}

}  // namespace

bool EventScript::read(const std::string& path, std::string& error) {
  std::string text;
  if (!files::readText(path, text, error)) return false;
  Value doc;
  try {
    doc = parseJson(text);
  } catch (const JsonError& e) {
    error = path + ":" + std::to_string(e.pos.line) + ":" + std::to_string(e.pos.column) + ": " + e.what();
    return false;
  }
  if (!doc.isArray()) {
    error = path + ": expected an array of events";
    return false;
  }
  for (const Value& v : doc.items()) {
    const Value* frame = v.isObject() ? v.find("frame") : nullptr;
    auto fail = [&](const std::string& what) {
      error = path + ":" + std::to_string(v.pos.line) + ":" + std::to_string(v.pos.column) + ": " + what;
      return false;
    };
    if (!frame || !frame->isNumber() || frame->asNumber() < 0) return fail("an event needs a frame number");
    Event e;
    // The cast drops a fraction: 30.7 becomes frame 30.
    e.frame = static_cast<long>(frame->asNumber());
    const Value* finger = v.find("finger");
    if (finger && finger->isNumber()) e.finger = static_cast<long long>(finger->asNumber());
    // The first key that fits decides the kind, so an entry with both a down and an up point
    // counts as down only.
    if (point(v.find("down"), e.x, e.y))
      e.kind = Event::Kind::FingerDown;
    else if (point(v.find("move"), e.x, e.y))
      e.kind = Event::Kind::FingerMove;
    else if (point(v.find("up"), e.x, e.y))
      e.kind = Event::Kind::FingerUp;
    else if (point(v.find("click"), e.x, e.y))
      e.kind = Event::Kind::Click;
    else if (const Value* k = v.find("key"); k && k->isString())
      e.kind = Event::Kind::KeyDown, e.key = k->asString();
    else if (const Value* k = v.find("keyup"); k && k->isString())
      e.kind = Event::Kind::KeyUp, e.key = k->asString();
    else
      return fail("an event needs one of down, move, up, click (a pixel [x, y]), key or keyup (a key name)");
    // Clicks and keys need no finger number; touches do, as it ties a down to its later move and
    // up.
    if ((e.kind == Event::Kind::FingerDown || e.kind == Event::Kind::FingerMove ||
         e.kind == Event::Kind::FingerUp) &&
        !finger)
      return fail("a finger event needs a finger number");
    events_.push_back(e);
  }
  return true;
}

std::vector<SDL_Event> EventScript::due(long frame, int width, int height) const {
  // The floor of 1 prevents division by zero. In a 1280 by 720 window, a touch at [1220, 600]
  // becomes about (0.953, 0.833).
  const float w = static_cast<float>(std::max(1, width)), h = static_cast<float>(std::max(1, height));
  std::vector<SDL_Event> out;
  for (const Event& e : events_) {
    // The match is exact and nothing is marked as used: a frame that is never asked for loses its
    // events, and asking twice yields them twice.
    if (e.frame != frame) continue;
    switch (e.kind) {
      case Event::Kind::FingerDown: out.push_back(finger(SDL_FINGERDOWN, e.finger, e.x / w, e.y / h)); break;
      case Event::Kind::FingerMove:
        out.push_back(finger(SDL_FINGERMOTION, e.finger, e.x / w, e.y / h));
        break;
      case Event::Kind::FingerUp: out.push_back(finger(SDL_FINGERUP, e.finger, e.x / w, e.y / h)); break;
      case Event::Kind::Click:
        // Press and release fall due in the same frame, press first.
        out.push_back(mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(e.x), static_cast<int>(e.y)));
        out.push_back(mouse(SDL_MOUSEBUTTONUP, static_cast<int>(e.x), static_cast<int>(e.y)));
        break;
      case Event::Kind::KeyDown: out.push_back(key(SDL_KEYDOWN, e.key)); break;
      case Event::Kind::KeyUp: out.push_back(key(SDL_KEYUP, e.key)); break;
    }
  }
  for (SDL_Event& e : out) e.common.timestamp = SDL_GetTicks();
  return out;
}

}  // namespace cm::frontend
