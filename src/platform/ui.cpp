/*
 * Turns presses, releases and slider moves into calls on other components, found by name at the
 * moment of the call. Button, HoldControl and Slider pass their binding and a value to
 * invokeBinding, which looks up the type, the operation and a living component on the target, then
 * calls it or logs why it could not. KeyControl takes another path and writes its key into the
 * world's input sets. The describe functions register the fields and operations that make the
 * controls configurable and callable by name.
 */
#include "platform/ui.h"

#include <exception>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace cm {

std::span<const EnumName> enumNames(UiAnchor) {
  static constexpr EnumName names[] = {{0, "Auto"},   {1, "TopLeft"},    {2, "Top"},   {3, "TopRight"},
                                       {4, "Left"},   {5, "Centre"},     {6, "Right"}, {7, "BottomLeft"},
                                       {8, "Bottom"}, {9, "BottomRight"}};
  return names;
}

void ControlLayout::describe(StructBuilder<ControlLayout>& b) {
  b.field("anchor", &ControlLayout::anchor);
  b.field("column", &ControlLayout::column);
  b.field("row", &ControlLayout::row);
  b.field("width", &ControlLayout::width);
  b.field("height", &ControlLayout::height);
  b.field("keys", &ControlLayout::keys);
}

void Text::describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text);
  t.field("touchText", &Text::touchText);
  t.field("fontSize", &Text::fontSize);
  t.field("color", &Text::color);
  t.field("anchor", &Text::anchor);
}
CM_REGISTER_COMPONENT(Text)

void ScreenCanvas::describe(TypeBuilder<ScreenCanvas>& t) {
  t.field("anchor", &ScreenCanvas::anchor);
  t.field("width", &ScreenCanvas::width);
  t.field("height", &ScreenCanvas::height);
  t.field("background", &ScreenCanvas::background);
}
CM_REGISTER_COMPONENT(ScreenCanvas)

void Dial::describe(TypeBuilder<Dial>& t) {
  t.field("needle", &Dial::needle);
  t.field("radius", &Dial::radius);
  t.field("zeroAngle", &Dial::zeroAngle);
  t.field("sweep", &Dial::sweep);
  t.field("valuePerDegree", &Dial::valuePerDegree);
  t.field("majorStep", &Dial::majorStep);
  t.field("minorTicks", &Dial::minorTicks);
  t.field("numberDivisor", &Dial::numberDivisor);
  t.field("caption", &Dial::caption);
  t.field("unit", &Dial::unit);
  t.field("needleColor", &Dial::needleColor);
}
CM_REGISTER_COMPONENT(Dial)

void Lamp::describe(TypeBuilder<Lamp>& t) {
  t.field("caption", &Lamp::caption);
  t.field("radius", &Lamp::radius);
  t.field("color", &Lamp::color);
  t.field("engine", &Lamp::engine);
}
CM_REGISTER_COMPONENT(Lamp)

std::optional<DriveState> engineStateOf(const SceneObject* object) {
  if (!object || !object->alive()) return std::nullopt;
  // Looks for the interface rather than a registered type name, so a component of whatever class
  // counts if it implements DriveStateSource. The first living one in the object's list answers.
  for (const auto& c : object->components())
    if (const auto* source = dynamic_cast<const DriveStateSource*>(c.get()); source && c->alive())
      return source->driveState();
  return std::nullopt;
}

void Binding::describe(StructBuilder<Binding>& b) {
  b.field("target", &Binding::target);
  b.field("component", &Binding::component);
  b.field("operation", &Binding::operation);
}

// Nothing found here is kept between calls, so a target that has since been destroyed ends in the
// logged error and not in a stale pointer.
void invokeBinding(Component& from, const Binding& b, const Value& arg) {
  SceneObject* obj = b.target.tryGet();
  const TypeInfo* type = TypeRegistry::instance().find(b.component);
  const OperationInfo* op = type ? type->operation(b.operation) : nullptr;
  Component* target = nullptr;
  // The registered type must match exactly; a component of a derived type is passed over. If
  // several living components match, the last in the list is called.
  if (obj && type)
    for (const auto& c : obj->components())
      if (c->alive() && c->typeInfo() == type) target = c.get();
  if (!target || !op) {
    from.log().error(from.typeName() + " on '" + from.object().name() + "': cannot call " + b.component +
                     "." + b.operation);
    return;
  }
  // What the operation throws (a reference not assigned yet, as before the
  // scene's first frame) is logged, as a hook's is, instead of ending the program.
  try {
    op->call(*target, arg);
  } catch (const std::exception& e) {
    from.log().error(from.typeName() + " on '" + from.object().name() + "': " + b.component + "." +
                     b.operation + " failed: " + e.what());
  }
}

void Button::press() {
  // Without hasIntArgument an empty Value is sent, which keeps "no argument" distinct from an
  // argument of 0.
  invokeBinding(*this, onClick, hasIntArgument ? Value::number(intArgument) : Value());
}

void Button::describe(TypeBuilder<Button>& t) {
  t.field("label", &Button::label);
  t.field("onClick", &Button::onClick);
  t.field("intArgument", &Button::intArgument);
  t.field("hasIntArgument", &Button::hasIntArgument);
  t.field("showsView", &Button::showsView);
  t.field("litAtQuality", &Button::litAtQuality);
  t.field("litAtSetting", &Button::litAtSetting);
  t.field("litSettingValue", &Button::litSettingValue);
  t.field("layout", &Button::layout);
  // Registered as an operation too, so another control's binding can press this button by name.
  t.op("press", &Button::press);
}
CM_REGISTER_COMPONENT(Button)

namespace {
// The argument a control value becomes for the bound operation's parameter.
Value argumentFor(const Binding& b, float value) {
  const TypeInfo* type = TypeRegistry::instance().find(b.component);
  const OperationInfo* op = type ? type->operation(b.operation) : nullptr;
  // A pressValue of 0 reaches an Int or Float operation as the number 0 and a bool one as false.
  // An operation that cannot be found also gives a bool, but invokeBinding then logs and returns
  // before using it.
  if (op && (op->arg == ArgKind::Int || op->arg == ArgKind::Float)) return Value::number(value);
  return Value::boolean(value != 0);
}
}  // namespace

void HoldControl::press() {
  // Set before the call, so the control counts as held even if the operation fails.
  held = true;
  invokeBinding(*this, onChange, argumentFor(onChange, pressValue));
}

void HoldControl::release() {
  held = false;
  if (!callOnRelease) return;
  // An onRelease without an operation name falls back to onChange: with the defaults, one
  // operation gets 1 on press and 0 on release. The argument is built from the binding chosen
  // here, since the two operations may take different parameter types.
  const Binding& b = onRelease.operation.empty() ? onChange : onRelease;
  invokeBinding(*this, b, argumentFor(b, releaseValue));
}

void HoldControl::describe(TypeBuilder<HoldControl>& t) {
  t.field("label", &HoldControl::label);
  t.field("onChange", &HoldControl::onChange);
  t.field("pressValue", &HoldControl::pressValue);
  t.field("releaseValue", &HoldControl::releaseValue);
  t.field("onRelease", &HoldControl::onRelease);
  t.field("callOnRelease", &HoldControl::callOnRelease);
  t.field("layout", &HoldControl::layout);
  t.field("showsEngineState", &HoldControl::showsEngineState);
  t.op("press", &HoldControl::press);
  t.op("release", &HoldControl::release);
}
CM_REGISTER_COMPONENT(HoldControl)

void KeyControl::press() {
  held = true;
  Input& in = world().input();
  // The key goes into both sets: keysDown marks the press itself, keysHeld the time it lasts.
  // release() takes it only out of keysHeld, so a tap that ends at once has still left its mark in
  // keysDown.
  in.keysDown.insert(key);
  in.keysHeld.insert(key);
}

void KeyControl::release() {
  held = false;
  world().input().keysHeld.erase(key);
}

void KeyControl::onDisable() {
  // Without the check, disabling an untouched pad would remove its key from keysHeld even when
  // something else had put it there.
  if (held) release();
}

void KeyControl::describe(TypeBuilder<KeyControl>& t) {
  t.field("label", &KeyControl::label);
  t.field("key", &KeyControl::key);
  t.field("layout", &KeyControl::layout);
  t.op("press", &KeyControl::press);
  t.op("release", &KeyControl::release);
}
CM_REGISTER_COMPONENT(KeyControl)

void Slider::setValue(float v) {
  // Clamped before it is stored and sent, so the operation never gets the raw input: with the
  // default range of 0 to 1, a value of 1.4 arrives as 1.
  value = clamp(v, minValue, maxValue);
  invokeBinding(*this, onValueChanged, Value::number(value));
}

void Slider::onStart() {
  // Goes through setValue so that an initial value outside the range is clamped before the
  // operation sees it.
  if (notifyOnStart) setValue(value);
}

void Slider::describe(TypeBuilder<Slider>& t) {
  t.field("label", &Slider::label);
  t.field("onValueChanged", &Slider::onValueChanged);
  t.field("minValue", &Slider::minValue);
  t.field("maxValue", &Slider::maxValue);
  t.field("value", &Slider::value);
  t.field("notifyOnStart", &Slider::notifyOnStart);
  t.field("layout", &Slider::layout);
  t.op("setValue", &Slider::setValue);
}
CM_REGISTER_COMPONENT(Slider)

}  // namespace cm
