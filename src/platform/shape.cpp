#include "platform/shape.h"

namespace cm {

void Shape::describe(TypeBuilder<Shape>& t) {
  t.field("mesh", &Shape::mesh);
  t.field("size", &Shape::size);
  t.field("radius", &Shape::radius);
  t.field("innerRadius", &Shape::innerRadius);
  t.field("length", &Shape::length);
  t.field("teeth", &Shape::teeth);
  t.field("turns", &Shape::turns);
  t.field("wireRadius", &Shape::wireRadius);
  t.field("color", &Shape::color);
  t.field("blend", &Shape::blend);
  t.field("lookGroup", &Shape::lookGroup);
  t.field("visible", &Shape::visible);
}
CM_REGISTER_COMPONENT(Shape)

}  // namespace cm
