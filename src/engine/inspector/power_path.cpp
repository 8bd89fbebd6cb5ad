/*
 * Decides which parts carry torque by matching each part's stage and gears against the drive state
 * found at or above it. The inspector's card and powerPath() both go through carriesTorque(), so
 * they follow the same rule.
 */
#include "engine/inspector/power_path.h"

#include <algorithm>

#include "platform/scene_object.h"

namespace cm {

std::optional<DriveState> driveStateOf(const SceneObject& part) {
  // The nearest live source wins, and the search ends there.
  for (const Node* n = &part.node(); n; n = n->parent())
    for (const auto& c : n->object().components())
      if (const auto* source = dynamic_cast<const DriveStateSource*>(c.get()); source && c->alive())
        return source->driveState();
  return std::nullopt;
}

bool belongsToGear(const PartInfo& part, int gear) {
  return std::find(part.gears.begin(), part.gears.end(), gear) != part.gears.end();
}

bool carriesTorque(const PartInfo& part, const DriveState& drive) {
  // A stopped engine darkens the whole path, whatever the gear or clutch.
  if (!drive.engineRunning) return false;
  switch (part.power) {
    case PartInfo::PowerStage::None: return false;
    case PartInfo::PowerStage::Engine: return true;
    case PartInfo::PowerStage::Input: return drive.clutchClosed;
    // In gear 2 with the clutch closed, a part listing {1, 2} carries torque and one listing {3}
    // does not.
    case PartInfo::PowerStage::Gear: return drive.clutchClosed && belongsToGear(part, drive.gear);
    case PartInfo::PowerStage::Output: return drive.clutchClosed && drive.gear != 0;
  }
  return false;
}

std::vector<Ref<SceneObject>> powerPath(const Scene& scene) {
  std::vector<Ref<SceneObject>> lit;
  for (const auto& o : scene.objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    const PartInfo* info = o->findComponent<PartInfo>();
    if (!info || !info->enabled()) continue;
    if (const std::optional<DriveState> drive = driveStateOf(*o); drive && carriesTorque(*info, *drive))
      lit.emplace_back(*o);
  }
  return lit;
}

}  // namespace cm
