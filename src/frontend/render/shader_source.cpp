#include "frontend/render/shader_source.h"

#include <stdexcept>

namespace cm::frontend {

GlslFlavour buildFlavour() {
#ifdef CARMECH_GLES3
  return GlslFlavour::Es300;
#else
  return GlslFlavour::Core330;
#endif
}

std::string shaderText(const char* source, ShaderStage stage, GlslFlavour flavour,
                       const std::vector<std::string>& defines) {
  std::string text;
  if (flavour == GlslFlavour::Es300) {
    // ES has no default float precision in fragment shaders; high precision
    // keeps world positions and depth comparisons exact enough.
    text = "#version 300 es\nprecision highp float;\n";
    if (stage == ShaderStage::Fragment)
      text += "precision highp sampler2D;\nprecision highp sampler2DShadow;\n";
  } else {
    text = "#version 330 core\n";
  }
  for (const std::string& d : defines) text += "#define " + d + "\n";
  return text + source;
}

std::vector<std::string> surfaceDefines(int shadowTaps, bool transparent) {
  std::vector<std::string> d{"SHADOW_TAPS " + std::to_string(shadowTaps)};
  if (transparent) d.emplace_back("TRANSPARENT 1");
  return d;
}

std::string surfaceVariantName(int shadowTaps, bool transparent) {
  return "surface_taps" + std::to_string(shadowTaps) + (transparent ? "_glass" : "");
}

const ShaderVariant& shaderVariant(const std::string& name) {
  for (const ShaderVariant& v : shaderVariants())
    if (v.name == name) return v;
  throw std::logic_error("no shader variant '" + name +
                         "' in shaderVariants(), which the GLSL check compiles");
}

}  // namespace cm::frontend
