// The generated surface textures (pattern_texels.h) as mipmapped, repeating
// GL textures, made once at start-up.
#pragma once

#include "frontend/render/materials.h"

namespace cm::frontend {

class SurfacePatterns {
 public:
  SurfacePatterns();
  ~SurfacePatterns();
  SurfacePatterns(const SurfacePatterns&) = delete;
  SurfacePatterns& operator=(const SurfacePatterns&) = delete;

  // The GL texture of a pattern (mipmapped, repeating); 0 for None.
  unsigned texture(SurfacePattern pattern) const;

 private:
  unsigned asphalt_ = 0, concrete_ = 0;
};

}  // namespace cm::frontend
