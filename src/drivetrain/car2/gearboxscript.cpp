#include "drivetrain/car2/gearboxscript.h"

#include <cstdlib>

#include "platform/time.h"

namespace cm {

void gearboxscript::onStart() {
  // The input shaft's rate until the first coupling. A gear of 0 in scene
  // data would divide by zero; the shaft then stands until it is coupled.
  upshaft->RotationMultiplier = gear != 0 ? static_cast<float>(-30 / gear) : 0.0f;
  dog1homepos = dogset1->node().localPosition().z;
  dog2homepos = dogset2->node().localPosition().z;
  dog3homepos = dogset3->node().localPosition().z;
}

void gearboxscript::contowheels() {
  const int g = gear;
  if (g == 0) return;  // neutral has no ratio; the engine unit poses the input side itself
  upshaft->WheelCollider = outcollider;
  downshaft->WheelCollider = outcollider;
  const int s = g / std::abs(g);  // 1 forward, -1 reverse
  for (int i = 0; i < downgears.length(); ++i) {
    SetRotationByRPM& lay = downgears[i].get();
    if (i + 1 == g)
      lay.RotationMultiplier = -10;
    else
      lay.RotationMultiplier = (static_cast<float>(i + 1) / -5.0f) * 50.0f * static_cast<float>(s);
    lay.WheelCollider = outcollider;
  }
  upshaft->RotationMultiplier = static_cast<float>(30 / g);
  idel->RotationMultiplier = static_cast<float>(g * -10);
  reverse->RotationMultiplier = static_cast<float>(5 / g);
}

void gearboxscript::onFrame() {
  downshaft->RotationMultiplier = -10;
  diff->WheelCollider = outcollider;
  slideDogSets();
}

void gearboxscript::slideDogSets() {
  // Offsets from each set's neutral position, in its parent's units.
  float off1 = 0, off2 = 0, off3 = 0;
  if (gear <= -1)
    off3 = -15;
  else if (gear == 1)
    off1 = 15;
  else if (gear == 2)
    off1 = -15;
  else if (gear == 3)
    off2 = 15;
  else if (gear == 4)
    off2 = -15;
  else if (gear == 5)
    off3 = 15;
  else if (gear >= 6)
    return;  // no dog set belongs to these gears

  const float t = 2 * time().deltaTime;
  auto slide = [t](SceneObject& set, float z) {
    Node& n = set.node();
    n.setLocalPosition(lerp(n.localPosition(), Vec3(0, 0, z), t));
  };
  slide(dogset1.get(), dog1homepos + off1);
  slide(dogset2.get(), dog2homepos + off2);
  slide(dogset3.get(), dog3homepos + off3);
}

void gearboxscript::describe(TypeBuilder<gearboxscript>& t) {
  t.field("upshaft", &gearboxscript::upshaft);
  t.field("downshaft", &gearboxscript::downshaft);
  t.field("downgears", &gearboxscript::downgears);
  t.field("shaftup", &gearboxscript::shaftup);
  t.field("gearsdown", &gearboxscript::gearsdown);
  t.field("gear", &gearboxscript::gear);
  t.field("outcollider", &gearboxscript::outcollider);
  t.field("idel", &gearboxscript::idel);
  t.field("reverse", &gearboxscript::reverse);
  t.field("diff", &gearboxscript::diff);
  t.field("dogset1", &gearboxscript::dogset1);
  t.field("dogset2", &gearboxscript::dogset2);
  t.field("dogset3", &gearboxscript::dogset3);
}
CM_REGISTER_COMPONENT(gearboxscript)

}  // namespace cm
