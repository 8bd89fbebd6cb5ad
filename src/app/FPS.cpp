#include "app/FPS.h"

#include <string>

#include "platform/time.h"
#include "platform/world.h"

namespace cm {

void FPS::describe(TypeBuilder<FPS>& t) {
  t.field("fpsdisp", &FPS::fpsdisp);
}
CM_REGISTER_COMPONENT(FPS)

void FPS::onStart() {
  m_FpsNextPeriod = time().realtimeSinceStartup + fpsMeasurePeriod;
  world().time().targetFrameRate = 60;
}

void FPS::onFrame() {
  m_FpsAccumulator++;
  if (time().realtimeSinceStartup > m_FpsNextPeriod) {
    m_CurrentFps = static_cast<int>(static_cast<float>(m_FpsAccumulator) / fpsMeasurePeriod);
    m_FpsAccumulator = 0;
    // The period end advances by a fixed step, so after a stall it lags
    // behind real time and catches up over the next frames.
    m_FpsNextPeriod += fpsMeasurePeriod;
    fpsdisp->text = std::to_string(m_CurrentFps);
  }
}

}  // namespace cm
