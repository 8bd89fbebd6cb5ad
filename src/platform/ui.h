// UI components: text labels and the controls that call a component's
// public operation by name (button, hold control, slider).
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/reflect.h"

namespace cm {

class Text : public Component {
 public:
  std::string text;
  float fontSize = 24;
  Color color;
  static void describe(TypeBuilder<Text>& t);
};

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
  bool held = false;
  void press();
  void release();
  static void describe(TypeBuilder<HoldControl>& t);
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
  void setValue(float v);
  void onStart() override;
  static void describe(TypeBuilder<Slider>& t);
};

}  // namespace cm
