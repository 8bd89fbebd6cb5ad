#include "frontend/render/quality.h"

namespace cm::frontend {

// Shadow maps: at 768 and 1536 texels a side the shadows look as they did at
// 1024 and 2048 (the filtered look-ups soften their edges), for 56 %
// of the texels to clear and fill whenever a caster moves.
RenderQuality renderQuality(int level) {
  if (level <= 0) return {0.5f, 0, 0, 0};
  if (level == 1) return {0.7f, 0, 768, 1};
  return {1.0f, 4, 1536, 4};
}

}  // namespace cm::frontend
