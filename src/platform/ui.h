// UI components: text labels and the controls that call a component's
// public operation by name (button, hold control, slider).
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/component.h"
#include "platform/drive_state.h"
#include "platform/reflect.h"

namespace cm {

// Where on the screen a control, label or canvas sits. Auto leaves it to the
// front end (controls in a row along the bottom, labels stacked at the top).
enum class UiAnchor { Auto, TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };
std::span<const EnumName> enumNames(UiAnchor);

// A control's place in the front end's grid of finger-sized cells: the cell
// `column`, `row` counted inwards from its anchor's corner or edge, and its
// size in cells. `keys` lists the keyboard keys that work it, by the input's
// lower-case names, separated by commas ("w,up").
struct ControlLayout {
  UiAnchor anchor = UiAnchor::Auto;
  float column = 0;
  float row = 0;
  float width = 1;
  float height = 1;
  std::string keys;
  static void describe(StructBuilder<ControlLayout>& b);
};

// A text label. On a ScreenCanvas its object's local x, y place it in canvas units
// (centre of the text); elsewhere they are the offset in logical pixels from
// its anchor.
class Text : public Component {
 public:
  std::string text;
  // Shown instead where the screen is worked by fingers alone
  // (Screen::touchOnly): help that names the controls, not the keys. Empty:
  // `text` everywhere.
  std::string touchText;
  float fontSize = 24;
  Color color;
  UiAnchor anchor = UiAnchor::Auto;
  static void describe(TypeBuilder<Text>& t);
};

// A screen-space layer drawn over the 3D view: `width` × `height` units at a
// screen whose shorter side is 720 pixels, scaled with it and anchored to a
// screen corner or edge. Its objects' local x, y (units, y up, from the
// canvas centre) place the dials, lamps and labels it holds.
class ScreenCanvas : public Component {
 public:
  UiAnchor anchor = UiAnchor::Bottom;
  float width = 480;
  float height = 200;
  Color background{0.06f, 0.07f, 0.09f, 0.78f};
  static void describe(TypeBuilder<ScreenCanvas>& t);
};

// A round instrument face on a ScreenCanvas whose pointer is `needle`: whatever
// turns that object about z (world orientation (0, 0, -angle)) turns the
// pointer clockwise from `zeroAngle` (degrees clockwise from twelve o'clock).
// `valuePerDegree` converts the angle into the dial's reading; numbers are
// drawn every `majorStep` of reading, divided by `numberDivisor`.
class Dial : public Component {
 public:
  Ref<SceneObject> needle;
  float radius = 80;
  float zeroAngle = -125;
  float sweep = 250;
  float valuePerDegree = 1;
  float majorStep = 50;
  int minorTicks = 4;
  float numberDivisor = 1;
  std::string caption;
  std::string unit;  // of the digital readout beside the dial
  Color needleColor{1.0f, 0.23f, 0.1f, 1};
  static void describe(TypeBuilder<Dial>& t);
};

// A warning lamp on a ScreenCanvas: lit while its object is active, dark
// otherwise; or, with `engine` set, lit while the engine unit on that object
// reports its engine running.
class Lamp : public Component {
 public:
  std::string caption;
  float radius = 14;
  Color color{1.0f, 0.55f, 0.0f, 1};
  Ref<SceneObject> engine;
  static void describe(TypeBuilder<Lamp>& t);
};

// The state of the engine unit (a DriveStateSource) on `object`; none when
// the object is gone or carries no engine unit.
std::optional<DriveState> engineStateOf(const SceneObject* object);

// A control's target: which operation of which component it calls.
struct Binding {
  Ref<SceneObject> target;
  std::string component;  // registered type name on the target object
  std::string operation;  // registered operation name
  static void describe(StructBuilder<Binding>& b);
};

// Resolves and calls a binding; logs an error when the target or operation is missing.
void invokeBinding(Component& from, const Binding& b, const Value& arg);

// Calls its operation once per press, with no argument or a fixed one.
class Button : public Component {
 public:
  std::string label;
  Binding onClick;
  int intArgument = 0;
  bool hasIntArgument = false;
  // Shows the view of the camera being drawn after the label ("Camera: Side").
  bool showsView = false;
  // Drawn lit while the engine's graphics quality level is this one (-1:
  // never), so a menu's quality buttons show the level in use.
  int litAtQuality = -1;
  // Drawn lit while the stored setting of this key holds litSettingValue, so
  // a menu's car buttons show the car chosen; empty: never.
  std::string litAtSetting;
  int litSettingValue = 0;
  ControlLayout layout;
  void press();
  static void describe(TypeBuilder<Button>& t);
};

// Calls its operation with true on press and false on release. The values
// sent are pressValue and releaseValue: as numbers to an operation that takes
// a number, as "not zero" to one that takes a bool (so a pedal that disengages
// while pressed sends 0 then 1). With onRelease bound, the release calls that
// operation instead; with callOnRelease false, the release calls nothing.
class HoldControl : public Component {
 public:
  std::string label;
  Binding onChange;
  float pressValue = 1;
  float releaseValue = 0;
  Binding onRelease;
  bool callOnRelease = true;
  ControlLayout layout;
  // Names the state of the engine unit its operation's target carries:
  // "Cranking…" while the starter turns the engine, "Stop engine" (drawn lit)
  // while it runs, else its label.
  bool showsEngineState = false;
  bool held = false;
  void press();
  void release();
  static void describe(TypeBuilder<HoldControl>& t);
};

// Works a keyboard key from the screen, for a player without a keyboard:
// the key (by the input's lower-case name: "c", "f1", "keypad +") counts as
// pressed in the frame a finger lands on the control and as held while it
// stays there, exactly as if the key itself were pressed. The scene's own
// key handling needs no change to be worked by touch.
class KeyControl : public Component {
 public:
  std::string label;
  std::string key;
  ControlLayout layout;
  bool held = false;
  void press();
  void release();
  // A pad that goes away while held (hidden, destroyed, its scene replaced) lets its key go.
  void onDisable() override;
  static void describe(TypeBuilder<KeyControl>& t);
};

// Calls its operation with its value whenever the value changes, and, with
// notifyOnStart, once with its initial value at start (a throttle that rests
// at an idle setting).
class Slider : public Component {
 public:
  std::string label;
  Binding onValueChanged;
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool notifyOnStart = false;
  ControlLayout layout;
  void setValue(float v);
  void onStart() override;
  static void describe(TypeBuilder<Slider>& t);
};

}  // namespace cm
