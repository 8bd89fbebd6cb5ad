// One event of the window's input, as the rest of the front end sees it: no
// platform's types, positions already in the window's logical pixels (origin
// top left) at the size the window had when the event came. input/ makes
// these from the platform's events; the overlay, the inspector and the
// scene's pointers read only these.
#pragma once

#include <string>

namespace cm::frontend {

struct InputEvent {
  enum class Kind {
    FingerDown,
    FingerMove,
    FingerUp,
    MouseDown,
    MouseUp,
    MouseMove,
    Wheel,
    KeyDown,
    KeyUp,
    Quit,           // the window was asked to close
    WindowChanged,  // resized, turned, shown: the window's size may have changed
    Other,
  };
  enum class Button { Left, Right, Middle, Other };

  Kind kind = Kind::Other;
  long long finger = 0;  // finger events: the platform's finger id
  float x = 0, y = 0;    // pointer events: logical pixels
  Button button = Button::Left;
  // The mouse the platform makes of a finger; the finger's own events count instead.
  bool fromFinger = false;
  // A press handed on again after the tap gesture held it back (the gesture lets it through).
  bool replayed = false;
  float seconds = 0;    // when it happened, on the platform's clock
  float wheel = 0;      // wheel events: steps turned, forward positive
  std::string key;      // key events: the key's name, lower case ("w", "left shift", "f1")
  bool repeat = false;  // key events: the key's own repetition while held
};

}  // namespace cm::frontend
