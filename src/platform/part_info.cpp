/*
 * Gives the enumerations their scene-file names and registers the component's fields; the numbers
 * here must match the enumerators in the header.
 */
#include "platform/part_info.h"

namespace cm {

std::span<const EnumName> enumNames(PartInfo::LiveValue) {
  // Static, because the returned span only points at the array.
  static constexpr EnumName names[] = {{0, "rpm"}, {1, "torque"}, {2, "gear"}, {3, "engaged"}};
  return names;
}

std::span<const EnumName> enumNames(PartInfo::PowerStage) {
  static constexpr EnumName names[] = {{0, "None"}, {1, "Engine"}, {2, "Input"}, {3, "Gear"}, {4, "Output"}};
  return names;
}

void PartInfo::describe(TypeBuilder<PartInfo>& t) {
  t.field("title", &PartInfo::title);
  t.field("explanation", &PartInfo::explanation);
  t.field("values", &PartInfo::values);
  t.field("power", &PartInfo::power);
  t.field("gears", &PartInfo::gears);
}
CM_REGISTER_COMPONENT(PartInfo)

}  // namespace cm
