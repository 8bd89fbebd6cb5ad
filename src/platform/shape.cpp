/*
 * Gives the shape's enums and fields the names by which scene data sets them. The enumNames
 * overloads are told apart by their unnamed parameter, whose value is not used.
 */
#include "platform/shape.h"

namespace cm {

// Each number must equal the enumerator's value in the header: "GearWheel" is 2, as is
// Mesh::GearWheel. A new mesh needs a row here as well. The array is static because the returned
// span only points at it.
std::span<const EnumName> enumNames(Shape::Mesh) {
  static constexpr EnumName names[] = {{0, "Box"},  {1, "Cylinder"}, {2, "GearWheel"}, {3, "CoilSpring"},
                                       {4, "Tyre"}, {5, "Sphere"},   {6, "Rim"}};
  return names;
}

std::span<const EnumName> enumNames(Shape::Blend) {
  static constexpr EnumName names[] = {{0, "Opaque"}, {1, "Transparent"}};
  return names;
}

std::span<const EnumName> enumNames(Shape::Material) {
  static constexpr EnumName names[] = {{0, "Default"},  {1, "Paint"}, {2, "Rubber"},  {3, "Steel"},
                                       {4, "CastIron"}, {5, "Brass"}, {6, "Asphalt"}, {7, "Concrete"}};
  return names;
}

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
  t.field("material", &Shape::material);
  t.field("lookGroup", &Shape::lookGroup);
  t.field("visible", &Shape::visible);
}
CM_REGISTER_COMPONENT(Shape)

}  // namespace cm
