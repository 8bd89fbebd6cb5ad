#include "frontend/render/quality.h"

namespace cm::frontend {

RenderQuality renderQuality(int level) {
  if (level <= 0) return {0.5f, 0, 0, 0};
  if (level == 1) return {0.7f, 0, 1024, 1};
  return {1.0f, 4, 2048, 4};
}

}  // namespace cm::frontend
