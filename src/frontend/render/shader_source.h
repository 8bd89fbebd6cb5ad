// The text GL compiles for a shader: the version line and precision
// statements of the GLSL flavour (3.30 core natively, ES 3.00 for WebGL 2),
// then the defines, then the source written once for both. No GL calls here,
// so the tests can check every variant against both flavours offline.
#pragma once

#include <string>
#include <vector>

namespace cm::frontend {

enum class GlslFlavour { Core330, Es300 };
enum class ShaderStage { Vertex, Fragment };

// The flavour of this build's GL: ES 3.00 in the browser, 3.30 core elsewhere.
GlslFlavour buildFlavour();

std::string shaderText(const char* source, ShaderStage stage, GlslFlavour flavour,
                       const std::vector<std::string>& defines);

// The defines of the lit surface program: shadow look-ups per pixel (0, 1 or 4), glass or not.
std::vector<std::string> surfaceDefines(int shadowTaps, bool transparent);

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
// The name of the lit surface variant with these shadow taps (0, 1 or 4), glass or not.
std::string surfaceVariantName(int shadowTaps, bool transparent);

}  // namespace cm::frontend
