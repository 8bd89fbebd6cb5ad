// The looks of both car templates, worked out from the shapes' own meshes:
// the opaque body encloses everything of the car but its wheels, the transparent look's
// tyres are solid rubber on a rim, and the look with no body shows no body
// and no wheel shape either.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "app/carmanager.h"
#include "engine/files/scene_file.h"
#include "platform/part_info.h"
#include "platform/procedural_mesh.h"
#include "platform/shape.h"
#include "support/headless.h"
#include "support/test_track.h"

namespace cm {
namespace {

struct Car {
  test::Headless h;
  SceneObject* root = nullptr;
  carmanager* looks = nullptr;

  explicit Car(const std::string& file) {
    test::buildTestTrack(h);
    std::string error;
    Ref<SceneObject> car = instantiateTemplate(h.engine, file, {0, 0.6f, 0}, Quat::identity(), &error);
    if (!car) throw std::runtime_error(file + ": " + error);
    root = &car.get();
    looks = root->findComponent<carmanager>();
    h.frames(60);  // the wheels settle on their springs
  }

  // Switches the look until it is `state` (1 transparent, 2 none, 3 opaque).
  void look(int state) {
    while (looks->state != state) looks->changestate();
  }
};

bool under(const Node& n, const Node& top) {
  for (const Node* p = &n; p; p = p->parent())
    if (p == &top) return true;
  return false;
}

// The part a shape belongs to: the nearest object upwards with a description.
const PartInfo* partOf(const Node& n) {
  for (const Node* p = &n; p; p = p->parent())
    if (const PartInfo* info = p->object().findComponent<PartInfo>()) return info;
  return nullptr;
}

bool isWheelLook(const carmanager& m, const Node& n) {
  for (const auto* list : {&m.whelsop, &m.wheelstrans})
    for (const Ref<SceneObject>& w : *list)
      if (under(n, w->node())) return true;
  return false;
}

// Every shape drawn now, under the car.
std::vector<const Shape*> drawnShapes(Car& car) {
  std::vector<const Shape*> out;
  for (const auto& o : car.h.engine.scene().objects())
    if (o->alive() && o->activeInHierarchy() && under(o->node(), car.root->node()))
      for (const auto& c : o->components())
        if (const auto* s = dynamic_cast<const Shape*>(c.get()); s && s->enabled() && s->visible)
          out.push_back(s);
  return out;
}

const char* const kCars[] = {CARMECH_CONTENT_DIR "/cars/car1.json", CARMECH_CONTENT_DIR "/cars/car2.json"};

TEST(CarLooks, OpaqueBodyEnclosesTheMechanism) {
  for (const char* file : kCars) {
    SCOPED_TRACE(file);
    Car car(file);
    car.look(3);
    const Node& body = car.looks->carop->node();
    const Shape* bodyShape = car.looks->carop->findComponent<Shape>();
    ASSERT_TRUE(bodyShape && bodyShape->mesh == Shape::Mesh::Box);
    const Vec3 half = bodyShape->size * 0.5f;
    std::ostringstream outside;
    int parts = 0;
    for (const Shape* s : drawnShapes(car)) {
      const Node& n = s->node();
      if (s == bodyShape || isWheelLook(*car.looks, n)) continue;
      parts += partOf(n) != nullptr;
      // How far the shape's mesh reaches beyond the body's box, in metres.
      float worst = 0;
      const Mesh mesh = buildShapeMesh(*s);
      for (Vec3 v : mesh.vertices()) {
        const Vec3 p = body.inverseTransformPoint(n.transformPoint(v));
        worst = std::max({worst, std::fabs(p.x) - half.x, std::fabs(p.y) - half.y, std::fabs(p.z) - half.z});
      }
      if (worst > 0.002f) outside << ' ' << n.object().name() << " by " << worst << " m;";
    }
    EXPECT_GT(parts, 30);
    EXPECT_EQ(outside.str(), "") << "parts reaching out of the opaque body";
  }
}

TEST(CarLooks, TransparentLookHasSolidTyresOnSpokedRims) {
  for (const char* file : kCars) {
    SCOPED_TRACE(file);
    Car car(file);
    car.look(1);
    int tyres = 0, rims = 0;
    for (const Shape* s : drawnShapes(car)) {
      if (!isWheelLook(*car.looks, s->node())) continue;
      if (s->mesh == Shape::Mesh::Tyre) {
        ++tyres;
        EXPECT_EQ(s->blend, Shape::Blend::Opaque) << s->node().object().name();
        EXPECT_GE(s->color.a, 1.0f) << s->node().object().name();
      }
      if (s->mesh == Shape::Mesh::Rim) ++rims;
    }
    EXPECT_EQ(tyres, 4);
    EXPECT_EQ(rims, 4);
  }
}

TEST(CarLooks, NoBodyLookShowsNeitherBodyNorWheels) {
  for (const char* file : kCars) {
    SCOPED_TRACE(file);
    Car car(file);
    car.look(2);
    // The wheels' models: what holds the tyres of either look, rims and all.
    std::vector<const Node*> wheels;
    for (const Ref<SceneObject>& w : car.looks->whelsop) wheels.push_back(w->node().parent());
    for (const Shape* s : drawnShapes(car)) {
      EXPECT_NE(s->lookGroup, "body") << s->node().object().name();
      for (const Node* w : wheels) EXPECT_FALSE(under(s->node(), *w)) << s->node().object().name();
    }
  }
}

}  // namespace
}  // namespace cm
