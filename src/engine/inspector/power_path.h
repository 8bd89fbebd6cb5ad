// The power path: which parts carry the engine's torque to the wheels right
// now. Each part says in scene data where it sits on the path (its PartInfo
// power stage and gears); the car's engine unit says which gear is in, whether
// the clutch is closed and whether the engine runs. In neutral the path stops
// at the gearbox input, with the clutch open at the engine side of the clutch.
#pragma once

#include <optional>
#include <vector>

#include "engine/scene.h"
#include "platform/drive_state.h"
#include "platform/part_info.h"
#include "platform/ref.h"

namespace cm {

// The drive state of the car a part belongs to: the engine unit on the part's
// object or its nearest ancestor that has one; none outside a car.
std::optional<DriveState> driveStateOf(const SceneObject& part);

bool belongsToGear(const PartInfo& part, int gear);
bool carriesTorque(const PartInfo& part, const DriveState& drive);

// Every part of the scene that carries torque now, in scene order.
std::vector<Ref<SceneObject>> powerPath(const Scene& scene);

}  // namespace cm
