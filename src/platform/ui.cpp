#include "platform/ui.h"

#include "platform/log.h"
#include "platform/scene_object.h"

namespace cm {

void Text::describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text);
  t.field("fontSize", &Text::fontSize);
  t.field("color", &Text::color);
}
CM_REGISTER_COMPONENT(Text)

void Binding::describe(StructBuilder<Binding>& b) {
  b.field("target", &Binding::target);
  b.field("component", &Binding::component);
  b.field("operation", &Binding::operation);
}

void invokeBinding(Component& from, const Binding& b, const Value& arg) {
  SceneObject* obj = b.target.tryGet();
  const TypeInfo* type = TypeRegistry::instance().find(b.component);
  const OperationInfo* op = type ? type->operation(b.operation) : nullptr;
  Component* target = nullptr;
  if (obj && type)
    for (const auto& c : obj->components())
      if (c->alive() && c->typeInfo() == type) target = c.get();
  if (!target || !op) {
    from.log().error(from.typeName() + " on '" + from.object().name() + "': cannot call " + b.component +
                     "." + b.operation);
    return;
  }
  op->call(*target, arg);
}

void Button::press() {
  invokeBinding(*this, onClick, hasIntArgument ? Value::number(intArgument) : Value());
}

void Button::describe(TypeBuilder<Button>& t) {
  t.field("label", &Button::label);
  t.field("onClick", &Button::onClick);
  t.field("intArgument", &Button::intArgument);
  t.field("hasIntArgument", &Button::hasIntArgument);
  t.op("press", &Button::press);
}
CM_REGISTER_COMPONENT(Button)

namespace {
// The argument a control value becomes for the bound operation's parameter.
Value argumentFor(const Binding& b, float value) {
  const TypeInfo* type = TypeRegistry::instance().find(b.component);
  const OperationInfo* op = type ? type->operation(b.operation) : nullptr;
  if (op && (op->arg == ArgKind::Int || op->arg == ArgKind::Float)) return Value::number(value);
  return Value::boolean(value != 0);
}
}  // namespace

void HoldControl::press() {
  held = true;
  invokeBinding(*this, onChange, argumentFor(onChange, pressValue));
}

void HoldControl::release() {
  held = false;
  if (!callOnRelease) return;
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
  t.op("press", &HoldControl::press);
  t.op("release", &HoldControl::release);
}
CM_REGISTER_COMPONENT(HoldControl)

void Slider::setValue(float v) {
  value = clamp(v, minValue, maxValue);
  invokeBinding(*this, onValueChanged, Value::number(value));
}

void Slider::onStart() {
  if (notifyOnStart) setValue(value);
}

void Slider::describe(TypeBuilder<Slider>& t) {
  t.field("label", &Slider::label);
  t.field("onValueChanged", &Slider::onValueChanged);
  t.field("minValue", &Slider::minValue);
  t.field("maxValue", &Slider::maxValue);
  t.field("value", &Slider::value);
  t.field("notifyOnStart", &Slider::notifyOnStart);
  t.op("setValue", &Slider::setValue);
}
CM_REGISTER_COMPONENT(Slider)

}  // namespace cm
