/*
 * Finds a part's speed in two ways, both relative to the topmost node above it: knownRpm() climbs
 * towards that root for a rate to read off, and TurnMeter compares rotations from call to call.
 */
#include "engine/inspector/part_spin.h"

#include <cmath>

#include "platform/drive_state.h"
#include "platform/physics.h"
#include "platform/scene_object.h"

namespace cm {
namespace {

constexpr float kRadPerSecToRpm = 60 / (2 * kPi);

Vec3 angularVelocityOf(const Node& n) {
  const Rigidbody* rb = n.object().findComponent<Rigidbody>();
  return rb ? rb->angularVelocity() : Vec3{};
}

}  // namespace

Node& rootOf(Node& n) {
  Node* r = &n;
  while (r->parent()) r = r->parent();
  return *r;
}

std::optional<float> knownRpm(Node& part) {
  Node& root = rootOf(part);
  // The root is left out, so the car's own body never counts as what turns a part; a spinner at
  // rate 0 is passed over and the climb goes on.
  for (Node* n = &part; n && n != &root; n = n->parent()) {
    for (const auto& c : n->object().components())
      if (const auto* spinner = dynamic_cast<const SpinSource*>(c.get());
          spinner && c->alive() && spinner->spinRpm() != 0)
        return std::fabs(spinner->spinRpm());
    if (n->object().findComponent<Rigidbody>())
      return (angularVelocityOf(*n) - angularVelocityOf(root)).length() * kRadPerSecToRpm;
  }
  return std::nullopt;
}

float TurnMeter::read(Node& part, float dt) {
  const Quat turn = rootOf(part).rotation().inverse() * part.rotation();
  // A turn of 6 degrees in 0.02 s gives 6 / 360 / 0.02 * 60 = 50 rpm.
  const float rpm = have_ && dt > 0 ? angleBetween(last_, turn) / 360 / dt * 60 : 0;
  last_ = turn;
  have_ = true;
  return rpm;
}

}  // namespace cm
