/*
 * Keeps an animation entry for each part on the power path from frame to frame. update() gets the
 * lit parts from powerPath(), advances each phase by the part's speed, sets strength and direction
 * from the present state, and then removes entries it did not meet. of() only looks up that
 * result.
 */
#include "engine/inspector/power_flow.h"

#include <cmath>
#include <vector>

#include "engine/inspector/power_path.h"
#include "platform/part_info.h"
#include "platform/scene_object.h"

namespace cm {
namespace {

// The torque at which the glow is half way to full, N·m.
constexpr float kHalfGlowTorque = 150;

// Where the engine sits in each car: the middle of the car's lit engine parts.
std::unordered_map<const Node*, Vec3> engineCentres(const std::vector<Ref<SceneObject>>& lit) {
  // Position sum and part count per root; a root gets an entry only with its first engine part, so
  // the division below never meets a count of 0.
  std::unordered_map<const Node*, std::pair<Vec3, int>> sums;
  for (const Ref<SceneObject>& o : lit)
    if (const PartInfo* info = o->findComponent<PartInfo>(); info->power == PartInfo::PowerStage::Engine) {
      auto& [sum, n] = sums[&rootOf(o->node())];
      sum = sum + o->node().position();
      ++n;
    }
  std::unordered_map<const Node*, Vec3> out;
  for (const auto& [root, s] : sums) out[root] = s.first * (1.0f / static_cast<float>(s.second));
  return out;
}

}  // namespace

// The rate climbs by 0.6 with each doubling inside the logarithm: 30 rpm gives 0.6, 90 rpm 1.2 and
// 930 rpm 3.0.
float flowRate(float rpm) {
  return 0.6f * std::log2(1 + std::fabs(rpm) / 30);
}

float flowStrength(float torqueNm) {
  const float t = std::fabs(torqueNm);
  return 0.25f + 0.75f * t / (t + kHalfGlowTorque);
}

void PowerFlow::update(const Scene& scene, float frameTime) {
  const std::vector<Ref<SceneObject>> lit = powerPath(scene);
  const auto centres = engineCentres(lit);
  for (auto& [key, e] : parts_) e.seen = false;
  for (const Ref<SceneObject>& o : lit) {
    Entry& e = parts_[o.tryGet()];
    if (!e.part) e.part = o;
    e.seen = true;
    Node& n = o->node();
    const float measured = e.meter.read(n, frameTime);
    e.flow.phase += flowRate(knownRpm(n).value_or(measured)) * frameTime;
    // Only whole periods are taken off, so the pattern does not jump: 1025.25 becomes 1.25.
    e.flow.phase -= std::floor(e.flow.phase / 1024) * 1024;  // stays precise in a 32-bit float
    const std::optional<DriveState> drive = driveStateOf(*o);
    const bool coupled = drive && drive->clutchClosed && drive->gear != 0;
    e.flow.strength = flowStrength(drive ? (coupled ? drive->wheelTorque : drive->crankTorque) : 0);
    const auto c = centres.find(&rootOf(n));
    const Vec3 away = c == centres.end() ? Vec3{} : n.position() - c->second;
    // Zero within 0.1 mm of the centre, where there is no direction to normalize, and for a car
    // with no lit engine part.
    e.flow.downstream = away.length() > 1e-4f ? away.normalized() : Vec3{};
  }
  std::erase_if(parts_, [](const auto& kv) { return !kv.second.seen || !kv.second.part; });
}

std::optional<PartFlow> PowerFlow::of(const SceneObject& part) const {
  const auto it = parts_.find(&part);
  if (it == parts_.end() || !it->second.part) return std::nullopt;
  return it->second.flow;
}

}  // namespace cm
