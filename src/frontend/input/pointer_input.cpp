#include "frontend/input/pointer_input.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace cm::frontend {
namespace {

std::string keyName(SDL_Keycode k) {
  std::string n = SDL_GetKeyName(k);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  return n;
}

}  // namespace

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
  for (const Pointer& p : pointers_)
    if (p.id == Pointer::kMouse) return &p;
  return pointers_.empty() ? nullptr : &pointers_.front();
}

void PointerInput::handle(const SDL_Event& e, int width, int height, Input& in) {
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Pointer& p = pointer(static_cast<long long>(e.tfinger.fingerId));
      const float x = e.tfinger.x * static_cast<float>(width), y = e.tfinger.y * static_cast<float>(height);
      if (e.type == SDL_FINGERDOWN) {
        p.x = x;
        p.y = y;
        p.down = p.pressed = true;
        p.released = false;
      } else {
        move(p, x, y);
        if (e.type == SDL_FINGERUP) {
          p.down = false;
          p.released = true;
        }
      }
      break;
    }
    case SDL_MOUSEMOTION:
      // SDL also reports fingers as a synthetic mouse; the finger events already count.
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        move(pointer(Pointer::kMouse), static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT) {
        Pointer& p = pointer(Pointer::kMouse);
        move(p, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        p.down = down;
        if (down)
          p.pressed = true;
        else
          p.released = true;
      } else {
        const int b = e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        in.mouseHeld[b] = down;
        if (down) in.mouseDown[b] = true;
      }
      break;
    }
    case SDL_MOUSEWHEEL: scroll_ += static_cast<float>(e.wheel.y); break;
    case SDL_KEYDOWN:
      if (!e.key.repeat) in.keysDown.insert(keyName(e.key.keysym.sym));
      in.keysHeld.insert(keyName(e.key.keysym.sym));
      break;
    case SDL_KEYUP: in.keysHeld.erase(keyName(e.key.keysym.sym)); break;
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
  const float pinchScroll = pinch_.update(view);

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
  in.mouseScroll += scroll_ + pinchScroll;
}

}  // namespace cm::frontend
