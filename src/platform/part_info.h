// What the mechanic's inspector tells about a part: a title, a short plain
// explanation, the live values its card shows, and where the part sits on
// the path of the engine's torque. Shapes on the object and on descendants
// without a PartInfo of their own belong to the part when it is picked.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/reflect.h"

namespace cm {

class PartInfo : public Component {
 public:
  enum class LiveValue { Rpm = 0, Torque = 1, Gear = 2, Engaged = 3 };
  // Where torque reaches the part: Engine parts carry it whenever the engine
  // runs; Input parts also need the clutch closed; Gear parts also need the
  // selected gear to be one of `gears`; Output parts need any gear.
  enum class PowerStage { None = 0, Engine = 1, Input = 2, Gear = 3, Output = 4 };

  std::string title;
  std::string explanation;
  std::vector<LiveValue> values;
  PowerStage power = PowerStage::None;
  std::vector<int> gears;  // the gears the part belongs to (-1 reverse)

  static void describe(TypeBuilder<PartInfo>& t);
};

std::span<const EnumName> enumNames(PartInfo::LiveValue);
constexpr EnumRange enumRange(PartInfo::LiveValue) {
  return {0, 3};
}
std::span<const EnumName> enumNames(PartInfo::PowerStage);
constexpr EnumRange enumRange(PartInfo::PowerStage) {
  return {0, 4};
}

}  // namespace cm
