/*
 * Holds one press at a time and gives a verdict on each pointer event. press() starts the hold,
 * and a second press, a long move or the release ends it.
 */
#include "engine/inspector/tap_gesture.h"

#include <cmath>

namespace cm {

TapGesture::Verdict TapGesture::press(long pointer, float x, float y, float seconds, bool overControls) {
  // A press on a control is the control's, and leaves a held press alone.
  if (overControls) return Verdict::Pass;
  if (pending_) {
    pending_ = false;
    return Verdict::ReplayHeld;
  }
  pending_ = true;
  pointer_ = pointer;
  x_ = x;
  y_ = y;
  since_ = seconds;
  return Verdict::Hold;
}

TapGesture::Verdict TapGesture::move(long pointer, float x, float y) {
  if (!pending_ || pointer != pointer_) return Verdict::Pass;
  // Exactly 10 pixels still holds: (6, 8) stays a tap, (6, 9) becomes a drag.
  if (std::hypot(x - x_, y - y_) <= kSlop) return Verdict::Hold;
  pending_ = false;
  return Verdict::Replay;
}

TapGesture::Verdict TapGesture::release(long pointer, float seconds) {
  if (!pending_ || pointer != pointer_) return Verdict::Pass;
  pending_ = false;
  // A press held too long leaves no tap, yet its release is still kept from the scene.
  if (seconds - since_ <= kMaxSeconds) tap_ = Tap{x_, y_};
  return Verdict::Hold;
}

std::optional<TapGesture::Tap> TapGesture::takeTap() {
  std::optional<Tap> t = tap_;
  tap_.reset();
  return t;
}

}  // namespace cm
