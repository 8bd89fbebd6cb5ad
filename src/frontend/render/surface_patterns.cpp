/*
 * Uploads both ground textures once, at construction, and afterwards only hands out their GL
 * names. A GL context must be current when the object is made and when it is destroyed.
 */
#include "frontend/render/surface_patterns.h"

#include "frontend/render/gl.h"
#include "frontend/render/pattern_texels.h"

namespace cm::frontend {
namespace {

constexpr int kSize = 512;

// The caller owns the returned name; the texture stays bound on the active unit.
unsigned uploadPattern(SurfacePattern p) {
  const std::vector<uint8_t> texels = patternTexels(p, kSize);
  unsigned t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  // Built from level 0, so it follows the upload; without the smaller levels the mipmapped filter
  // below would leave the texture incomplete.
  glGenerateMipmap(GL_TEXTURE_2D);
  // One mipmap level per look-up: half the cost of blending two, with no visible seam at this grain.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return t;
}

}  // namespace

SurfacePatterns::SurfacePatterns()
    : asphalt_(uploadPattern(SurfacePattern::AsphaltGrid)),
      concrete_(uploadPattern(SurfacePattern::ConcreteTiles)) {}

SurfacePatterns::~SurfacePatterns() {
  glDeleteTextures(1, &asphalt_);
  glDeleteTextures(1, &concrete_);
}

unsigned SurfacePatterns::texture(SurfacePattern p) const {
  switch (p) {
    case SurfacePattern::AsphaltGrid: return asphalt_;
    case SurfacePattern::ConcreteTiles: return concrete_;
    case SurfacePattern::None: break;
  }
  // 0 is GL's name for no texture.
  return 0;
}

}  // namespace cm::frontend
