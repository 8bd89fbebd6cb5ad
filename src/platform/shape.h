// The looks of a scene object: a procedural mesh with its dimensions and a
// material. The desktop renderer draws these; headless they are data only.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/reflect.h"

namespace cm {

class Shape : public Component {
 public:
  enum class Mesh { Box = 0, Cylinder = 1, GearWheel = 2, CoilSpring = 3, Tyre = 4, Sphere = 5 };
  enum class Blend { Opaque = 0, Transparent = 1 };

  Mesh mesh = Mesh::Box;
  // Box: full extents. Round meshes lie along local z with the radius and length below.
  Vec3 size = Vec3::one();
  float radius = 0.5f;       // cylinder, gear wheel, tyre, coil spring, sphere
  float innerRadius = 0.0f;  // tyre rim, gear hub
  float length = 1.0f;       // cylinder, gear, tyre width, coil spring length (along local z)
  int teeth = 12;            // gear wheel
  int turns = 6;             // coil spring
  float wireRadius = 0.02f;  // coil spring
  Color color;
  Blend blend = Blend::Opaque;
  // Groups shapes whose look the driving level switches together ("body").
  std::string lookGroup;
  bool visible = true;

  static void describe(TypeBuilder<Shape>& t);
};

// Scene files name meshes and blend modes ("GearWheel", "Transparent") or give their integers.
std::span<const EnumName> enumNames(Shape::Mesh);
std::span<const EnumName> enumNames(Shape::Blend);

}  // namespace cm
