/*
 * Compiles and links a GL program from two GLSL sources at construction. The constructor puts the
 * prologue and the defines ahead of both sources, and a compile or link error goes to stderr and
 * clears ok_ without throwing, so the object exists either way. Uniform locations are looked up on
 * demand and cached.
 */
#include "desktop/render/shader_program.h"

#include <cstdio>

#include "desktop/render/gl.h"

namespace cm::desktop {
namespace {

// Only ever lowers ok, so one flag collects the result of both stages. The handle comes back even
// after a failed compile, and the caller deletes it in either case.
unsigned compileStage(const std::string& name, unsigned type, const std::string& source, bool& ok) {
  unsigned s = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  int compiled = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "carmech: %s %s shader: %s\n", name.c_str(),
                 type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    ok = false;
  }
  return s;
}

}  // namespace

// GLSL wants #version ahead of any other code, so this text must lead and the defines follow it.
// ES fragment shaders have no default precision for float or sampler2DShadow, hence the extra
// lines.
std::string ShaderProgram::prologue(bool vertexStage) {
#ifdef __EMSCRIPTEN__
  std::string p = "#version 300 es\n";
  p += vertexStage ? "precision highp float;\n"
                   : "precision highp float;\nprecision highp sampler2D;\nprecision highp sampler2DShadow;\n";
  return p;
#else
  (void)vertexStage;
  return "#version 330 core\n";
#endif
}

ShaderProgram::ShaderProgram(std::string name, const char* vertexSource, const char* fragmentSource,
                             const std::vector<std::string>& defines)
    : name_(std::move(name)) {
  std::string defs;
  for (const std::string& d : defines) defs += "#define " + d + "\n";
  ok_ = true;
  unsigned vs = compileStage(name_, GL_VERTEX_SHADER, prologue(true) + defs + vertexSource, ok_);
  unsigned fs = compileStage(name_, GL_FRAGMENT_SHADER, prologue(false) + defs + fragmentSource, ok_);
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // GL only marks an attached shader for deletion, so both stages live on until the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  int linked = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[2048];
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    std::fprintf(stderr, "carmech: %s program: %s\n", name_.c_str(), log);
    ok_ = false;
  }
}

ShaderProgram::~ShaderProgram() {
  glDeleteProgram(program_);
}

void ShaderProgram::use() const {
  glUseProgram(program_);
}

int ShaderProgram::uniform(const char* name) {
  auto it = uniforms_.find(name);
  // A name that is not an active uniform is cached as -1, which glUniform calls silently ignore.
  if (it != uniforms_.end()) return it->second;
  int loc = glGetUniformLocation(program_, name);
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace cm::desktop
