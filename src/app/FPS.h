// Frame-rate label: asks the engine for 60 frames per second and shows the
// rate actually reached, counted over fixed periods of real time, so the
// game's time scale does not affect it.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace cm {

class FPS : public Component {
 public:
  // Length of one measuring period, seconds of real time.
  static constexpr float fpsMeasurePeriod = 0.5f;
  // Frames counted in the running period.
  int m_FpsAccumulator = 0;
  // End of the running period, seconds of real time.
  float m_FpsNextPeriod = 0;
  // Frame rate computed at the end of the last period.
  int m_CurrentFps = 0;
  // The label that shows the frame rate.
  Ref<Text> fpsdisp;

  void onStart() override;
  void onFrame() override;

  static void describe(TypeBuilder<FPS>& t);
};

}  // namespace cm
