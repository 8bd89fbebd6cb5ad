/*
 * Compiles the two stages of a named variant, links them and caches uniform locations by name.
 * Errors are printed and recorded in the ok flag rather than thrown, so callers check ok() before
 * drawing.
 */
#include "frontend/render/shader_program.h"

#include <cstdio>

#include "frontend/render/gl.h"
#include "frontend/render/shader_source.h"

namespace cm::frontend {
namespace {

// Only ever sets `ok` to false, so a good fragment stage cannot hide a failed vertex stage. The
// shader object is returned even on failure, for the caller to delete.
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

ShaderProgram::ShaderProgram(const std::string& variantName) : name_(variantName) {
  // Looked up before any GL object is made, so a throw for an unknown name leaks nothing.
  const ShaderVariant& v = shaderVariant(variantName);
  ok_ = true;
  const GlslFlavour flavour = buildFlavour();
  unsigned vs = compileStage(name_, GL_VERTEX_SHADER,
                             shaderText(v.vertex, ShaderStage::Vertex, flavour, v.defines), ok_);
  unsigned fs = compileStage(name_, GL_FRAGMENT_SHADER,
                             shaderText(v.fragment, ShaderStage::Fragment, flavour, v.defines), ok_);
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Attached shaders are only marked for deletion here and go when the program does.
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
  if (it != uniforms_.end()) return it->second;
  int loc = glGetUniformLocation(program_, name);
  // A location of -1 is cached too, so an unused uniform is not asked for again.
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace cm::frontend
