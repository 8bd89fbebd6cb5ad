// The looks of a scene object: a procedural mesh with its dimensions, a
// colour and a material. The material names what the part is made of (paint,
// rubber, steel, cast iron, brass, the ground's asphalt or the hall's
// concrete); the renderer turns it into roughness, metalness and a surface
// pattern, the colour tints it. The desktop renderer draws these; headless
// they are data only.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/reflect.h"

namespace cm {

class Shape : public Component {
 public:
  enum class Mesh { Box = 0, Cylinder = 1, GearWheel = 2, CoilSpring = 3, Tyre = 4, Sphere = 5, Rim = 6 };
  enum class Blend { Opaque = 0, Transparent = 1 };
  enum class Material {
    Default = 0,
    Paint = 1,
    Rubber = 2,
    Steel = 3,
    CastIron = 4,
    Brass = 5,
    Asphalt = 6,
    Concrete = 7
  };

  Mesh mesh = Mesh::Box;
  // Box: full extents. Round meshes lie along local z with the radius and length below.
  Vec3 size = Vec3::one();
  float radius = 0.5f;       // cylinder, gear wheel, tyre, coil spring, sphere, rim
  float innerRadius = 0.0f;  // tyre's inner edge, gear hub, rim's hub
  float length = 1.0f;       // cylinder, gear, tyre and rim width, coil spring length (along local z)
  int teeth = 12;            // gear wheel; a rim's spokes
  int turns = 6;             // coil spring
  float wireRadius = 0.02f;  // coil spring
  Color color;
  Blend blend = Blend::Opaque;
  Material material = Material::Default;
  // Groups shapes whose look the driving level switches together ("body").
  std::string lookGroup;
  bool visible = true;

  static void describe(TypeBuilder<Shape>& t);
};

// Scene files name meshes and blend modes ("GearWheel", "Transparent") or give their integers.
std::span<const EnumName> enumNames(Shape::Mesh);
std::span<const EnumName> enumNames(Shape::Blend);
std::span<const EnumName> enumNames(Shape::Material);

}  // namespace cm
