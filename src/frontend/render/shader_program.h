// A linked GL program built from shader sources written once for both GLSL
// 3.30 core (desktop) and GLSL ES 3.00 (WebGL 2); shaderText() puts the
// version line, the precision statements ES needs and the variant's defines
// in front of each source. Programs are made only from the variants listed
// in shaderVariants(), the list the GLSL check compiles, so no pass can draw
// with a shader that check has not seen. Compile and link errors go to stderr with the
// program's name; a program that fails draws nothing instead of crashing.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace cm::frontend {

class ShaderProgram {
 public:
  // The variant of this name in shaderVariants(); throws std::logic_error for a name not listed.
  explicit ShaderProgram(const std::string& variantName);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  bool ok() const { return ok_; }
  unsigned id() const { return program_; }
  void use() const;
  // Location of a uniform, looked up once; -1 (ignored by GL) when it is not used.
  int uniform(const char* name);

 private:
  std::string name_;
  unsigned program_ = 0;
  bool ok_ = false;
  std::unordered_map<std::string, int> uniforms_;
};

}  // namespace cm::frontend
