/*
 * Turns a variant's settings into the defines and the name that identify its program, and puts
 * version, precision and defines in front of the shared source. Lookup by name goes through the
 * one list of variants.
 */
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
  // After the version line, which GLSL wants first, and before the source, whose #if lines test
  // them.
  for (const std::string& d : defines) text += "#define " + d + "\n";
  return text + source;
}

// Glass goes only with 0 taps and flow only with tint, which leaves 24 opaque variants and 8 glass
// ones.
std::vector<SurfaceVariant> allSurfaceVariants() {
  std::vector<SurfaceVariant> all;
  for (int taps : {0, 1, 4})
    for (bool glass : {false, true})
      for (bool pattern : {false, true})
        for (int flow : {0, 1, 2})
          for (bool tint : {false, true})
            if ((!glass || taps == 0) && (tint || flow == 0)) all.push_back({taps, glass, pattern, flow, tint});
  return all;
}

std::vector<std::string> surfaceDefines(const SurfaceVariant& v) {
  // These two are defined even when 0, since the shader compares their values with #if; the others
  // are tested with #ifdef and so are left out when off.
  std::vector<std::string> d{"SHADOW_TAPS " + std::to_string(v.shadowTaps), "FLOW " + std::to_string(v.flow)};
  if (v.glass) d.emplace_back("TRANSPARENT 1");
  if (v.pattern) d.emplace_back("PATTERN 1");
  if (v.tint) d.emplace_back("TINT 1");
  return d;
}

// Each variant needs a name of its own, as the lookup returns the first match. Four taps, a
// pattern, flow 2 and tint give "surface_taps4_pattern_flow_round_tint". The flow indexes the
// table, so it must be 0 to 2.
std::string surfaceVariantName(const SurfaceVariant& v) {
  static const char* const flows[] = {"", "_flow_along", "_flow_round"};
  return "surface_taps" + std::to_string(v.shadowTaps) + (v.pattern ? "_pattern" : "") + flows[v.flow] +
         (v.tint ? "_tint" : "") + (v.glass ? "_glass" : "");
}

const ShaderVariant& shaderVariant(const std::string& name) {
  for (const ShaderVariant& v : shaderVariants())
    if (v.name == name) return v;
  throw std::logic_error("no shader variant '" + name +
                         "' in shaderVariants(), which the GLSL check compiles");
}

}  // namespace cm::frontend
