// Writes every shader variant the renderer builds, as GL would compile it,
// in both GLSL flavours: DIR/NAME.core.vert, NAME.core.frag, NAME.es.vert,
// NAME.es.frag. shader_check.cmake runs the reference compiler over them.
#include <fstream>
#include <iostream>

#include "frontend/render/shader_source.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: shader_dump DIR\n";
    return 2;
  }
  using namespace cm::frontend;
  const std::string dir = argv[1];
  for (const ShaderVariant& v : shaderVariants())
    for (auto [flavour, tag] :
         {std::pair{GlslFlavour::Core330, ".core"}, std::pair{GlslFlavour::Es300, ".es"}}) {
      std::ofstream(dir + "/" + v.name + tag + ".vert")
          << shaderText(v.vertex, ShaderStage::Vertex, flavour, v.defines);
      std::ofstream(dir + "/" + v.name + tag + ".frag")
          << shaderText(v.fragment, ShaderStage::Fragment, flavour, v.defines);
    }
  return 0;
}
