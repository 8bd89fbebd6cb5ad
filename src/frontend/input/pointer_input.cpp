#include "frontend/input/pointer_input.h"

#include <algorithm>

#include "frontend/input/sdl_events.h"

namespace cm::frontend {

void PointerInput::beginFrame() {
  // The mouse stays known between clicks; a finger goes once it is lifted.
  std::erase_if(pointers_, [](const Pointer& p) { return p.id != Pointer::kMouse && !p.down; });
  for (Pointer& p : pointers_) {
    p.pressed = p.released = false;
    p.dx = p.dy = 0;
    if (!p.down) p.claimed = false;
  }
  scroll_ = 0;
}

Pointer& PointerInput::pointer(long long id) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == id; });
  if (it != pointers_.end()) return *it;
  pointers_.push_back(Pointer{id});
  return pointers_.back();
}

void PointerInput::move(Pointer& p, float x, float y) {
  p.dx += x - p.x;
  p.dy += y - p.y;
  p.x = x;
  p.y = y;
}

const Pointer* PointerInput::primary() const {
  const Pointer* mouse = nullptr;
  for (const Pointer& p : pointers_)
    if (p.id == Pointer::kMouse) mouse = &p;
  if (mouse && (mouse->down || mouse->pressed || mouse->released)) return mouse;
  // A finger on the screen (or lifted this frame, which ends its click) leads
  // a mouse that only hovers: on a touch screen with a mouse beside it, a tap
  // on a window's button must reach it.
  for (const Pointer& p : pointers_)
    if (p.id != Pointer::kMouse && (p.down || p.pressed || p.released)) return &p;
  return mouse ? mouse : pointers_.empty() ? nullptr : &pointers_.front();
}

void PointerInput::handle(const SDL_Event& e, int width, int height, Input& in) {
  handle(translateEvent(e, width, height), in);
}

void PointerInput::handle(const InputEvent& e, Input& in) {
  using Kind = InputEvent::Kind;
  switch (e.kind) {
    case Kind::FingerDown:
    case Kind::FingerMove:
    case Kind::FingerUp: {
      Pointer& p = pointer(e.finger);
      if (e.kind == Kind::FingerDown) {
        p.x = e.x;
        p.y = e.y;
        p.down = p.pressed = true;
        p.released = false;
      } else {
        move(p, e.x, e.y);
        if (e.kind == Kind::FingerUp) {
          p.down = false;
          p.released = true;
        }
      }
      break;
    }
    case Kind::MouseMove:
      // The platform also reports fingers as a mouse; the finger events already count.
      if (!e.fromFinger) move(pointer(Pointer::kMouse), e.x, e.y);
      break;
    case Kind::MouseDown:
    case Kind::MouseUp: {
      if (e.fromFinger) break;
      const bool down = e.kind == Kind::MouseDown;
      if (e.button == InputEvent::Button::Left) {
        Pointer& p = pointer(Pointer::kMouse);
        move(p, e.x, e.y);
        p.down = down;
        if (down)
          p.pressed = true;
        else
          p.released = true;
      } else {
        const int b = e.button == InputEvent::Button::Right ? 1 : 2;
        in.mouseHeld[b] = down;
        if (down) in.mouseDown[b] = true;
      }
      break;
    }
    case Kind::Wheel: scroll_ += e.wheel; break;
    case Kind::KeyDown:
      if (!e.repeat) in.keysDown.insert(e.key);
      in.keysHeld.insert(e.key);
      break;
    case Kind::KeyUp: in.keysHeld.erase(e.key); break;
    default: break;
  }
}

void PointerInput::publish(Input& in, int height) {
  // The fingers the scene sees, those lifted this frame included: a pinch
  // goes on through the frame in which one of its fingers lifts, so that
  // finger's last movement does not turn the camera either.
  std::vector<PinchZoom::Finger> view;
  for (const Pointer& p : pointers_)
    if (p.id != Pointer::kMouse && !p.claimed && (p.down || p.released)) view.push_back({p.id, p.x, p.y});
  const float pinchScale = pinch_.update(view);

  // Touches that ended last frame go; Input counts pixels from the bottom left.
  std::vector<Touch> touches;
  in.mouseHeld[0] = false;
  for (const Pointer& p : pointers_) {
    const Vec3 pos{p.x, static_cast<float>(height) - p.y, 0};
    if (p.id == Pointer::kMouse) {
      in.mousePosition = pos;
      if (p.claimed) continue;
      in.mouseHeld[0] = p.down;
      if (p.pressed) in.mouseDown[0] = true;
      continue;
    }
    if (p.claimed) continue;
    const bool moved = (p.dx != 0 || p.dy != 0) && !pinch_.pinching();
    Touch t{static_cast<int>(p.id), pos, moved ? Vec3{p.dx, -p.dy, 0} : Vec3::zero(),
            Touch::Phase::Stationary};
    if (p.pressed)
      t.phase = Touch::Phase::Began;
    else if (p.released)
      t.phase = Touch::Phase::Ended;
    else if (moved)
      t.phase = Touch::Phase::Moved;
    touches.push_back(t);
  }
  in.touches = std::move(touches);
  in.mouseScroll += scroll_;
  in.pinchScale *= pinchScale;
}

}  // namespace cm::frontend
