// A linked GL program built from shader sources written once for both GLSL
// 3.30 core (desktop) and GLSL ES 3.00 (WebGL 2); shaderText() puts the
// version line, the precision statements ES needs and the caller's defines
// in front of each source. Compile and link errors go to stderr with the
// program's name; a program that fails draws nothing instead of crashing.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace cm::frontend {

class ShaderProgram {
 public:
  ShaderProgram(std::string name, const char* vertexSource, const char* fragmentSource,
                const std::vector<std::string>& defines = {});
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
