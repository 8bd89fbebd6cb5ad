// The text GL compiles for a shader: the version line and precision
// statements of the GLSL flavour (3.30 core natively, ES 3.00 for WebGL 2),
// then the defines, then the source written once for both. No GL calls here,
// so the tests can check every variant against both flavours offline.
#pragma once

#include <compare>
#include <string>
#include <vector>

namespace cm::frontend {

enum class GlslFlavour { Core330, Es300 };
enum class ShaderStage { Vertex, Fragment };

// The flavour of this build's GL: ES 3.00 in the browser, 3.30 core elsewhere.
GlslFlavour buildFlavour();

std::string shaderText(const char* source, ShaderStage stage, GlslFlavour flavour,
                       const std::vector<std::string>& defines);

// What one lit surface program is built for. A software rasteriser runs both
// sides of every branch for every pixel, so what a shape does not show (a
// ground pattern, the power flow's pulses) is left out of its program rather
// than skipped at run time.
struct SurfaceVariant {
  int shadowTaps = 0;    // shadow look-ups per pixel: 0, 1 or 4 (glass: 0)
  bool glass = false;    // tinted glass, blended over what lies behind
  bool pattern = false;  // a ground pattern projected in world space
  int flow = 0;          // the power flow's pulses: 0 none, 1 along an axis, 2 round it
  bool tint = false;     // a picked part's or lit path's tint (always with pulses: they take its colour)
  auto operator<=>(const SurfaceVariant&) const = default;
};

// Every surface variant there is, for the list of programs.
std::vector<SurfaceVariant> allSurfaceVariants();
std::vector<std::string> surfaceDefines(const SurfaceVariant& variant);

// Every program the renderer can build, by name: the one list (in
// shaders.cpp, beside the texts) that the passes build their programs from
// and the GLSL check compiles.
struct ShaderVariant {
  std::string name;
  const char* vertex;
  const char* fragment;
  std::vector<std::string> defines;
};
const std::vector<ShaderVariant>& shaderVariants();
// The listed variant of this name; throws std::logic_error for a name not listed.
const ShaderVariant& shaderVariant(const std::string& name);
// The name of a lit surface variant in that list, e.g. "surface_taps1_pattern".
std::string surfaceVariantName(const SurfaceVariant& variant);

}  // namespace cm::frontend
