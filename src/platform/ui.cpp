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
    from.log().error(from.typeName() + " on '" + from.object().name() + "': cannot call " + b.component + "." +
                     b.operation);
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

void HoldControl::press() {
  held = true;
  invokeBinding(*this, onChange, Value::boolean(true));
}

void HoldControl::release() {
  held = false;
  invokeBinding(*this, onChange, Value::boolean(false));
}

void HoldControl::describe(TypeBuilder<HoldControl>& t) {
  t.field("label", &HoldControl::label);
  t.field("onChange", &HoldControl::onChange);
  t.op("press", &HoldControl::press);
  t.op("release", &HoldControl::release);
}
CM_REGISTER_COMPONENT(HoldControl)

void Slider::setValue(float v) {
  value = clamp(v, minValue, maxValue);
  invokeBinding(*this, onValueChanged, Value::number(value));
}

void Slider::describe(TypeBuilder<Slider>& t) {
  t.field("label", &Slider::label);
  t.field("onValueChanged", &Slider::onValueChanged);
  t.field("minValue", &Slider::minValue);
  t.field("maxValue", &Slider::maxValue);
  t.field("value", &Slider::value);
  t.op("setValue", &Slider::setValue);
}
CM_REGISTER_COMPONENT(Slider)

}  // namespace cm
