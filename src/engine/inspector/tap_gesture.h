// Tells a tap on the 3D view from a drag. A press that starts off the
// on-screen controls is held back from the scene's input until it wanders
// further than a tap may (then it is a drag: the host hands the press to the
// scene where the pointer now is and lets the rest through) or ends (then it
// was a tap if it was quick, and the scene never saw it). So a tap never also
// turns an orbit camera, however little the finger wanders. A second finger
// on the view while one is held makes the two a gesture of their own (a
// pinch): the held press goes to the scene too, and is no tap. Pointers are
// the host's ids: the mouse and each finger.
#pragma once

#include <optional>

namespace cm {

class TapGesture {
 public:
  static constexpr float kSlop = 10;           // pixels a tap may wander
  static constexpr float kMaxSeconds = 0.45f;  // longer presses are no taps

  enum class Verdict {
    Pass,        // the scene's input gets the event
    Hold,        // the scene's input does not see it
    Replay,      // a held press turned into a drag: the host replays the press here, then passes on
    ReplayHeld,  // a second press while one is held: the host replays the held press where
                 // that pointer now is, and passes this one
  };
  struct Tap {
    float x = 0, y = 0;  // pixels, where the press began
  };

  Verdict press(long pointer, float x, float y, float seconds, bool overControls);
  Verdict move(long pointer, float x, float y);
  Verdict release(long pointer, float seconds);

  // The tap completed since the last call, if any.
  std::optional<Tap> takeTap();
  bool holding() const { return pending_; }

 private:
  bool pending_ = false;
  long pointer_ = 0;
  float x_ = 0, y_ = 0, since_ = 0;
  std::optional<Tap> tap_;
};

}  // namespace cm
