// Slides car 2's visible clutch pressure plate: at its start position while
// engaged, lifted one unit along its parent's y axis while released.
#pragma once

#include "platform/component.h"
#include "platform/reflect.h"

namespace cm {

class clutchmove : public Component {
 public:
  Vec3 homepos;         // local position at start: the engaged position
  bool ingage = false;  // written by the engine unit's clutch control

  void onStart() override;
  void onFrame() override;

  static void describe(TypeBuilder<clutchmove>& t);
};

}  // namespace cm
