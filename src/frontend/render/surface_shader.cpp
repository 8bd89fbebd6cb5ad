#include "frontend/render/surface_shader.h"

#include <cmath>
#include <string>

#include "frontend/render/gl.h"
#include "frontend/render/shader_source.h"

namespace cm::frontend {
namespace {

constexpr int kShadowUnit = 1, kPatternUnit = 0;

void set3(int loc, Vec3 v) {
  glUniform3f(loc, v.x, v.y, v.z);
}

}  // namespace

SurfaceShader::Variant& SurfaceShader::variant(int taps, bool transparent) {
  auto [it, added] = variants_.try_emplace({taps, transparent});
  Variant& v = it->second;
  if (!added) return v;
  v.program = std::make_unique<ShaderProgram>(surfaceVariantName(taps, transparent));
  ShaderProgram& p = *v.program;
  v.viewProj = p.uniform("uViewProj");
  v.model = p.uniform("uModel");
  v.normalMatrix = p.uniform("uNormalMatrix");
  v.lightViewProj = p.uniform("uLightViewProj");
  v.shadowNormalOffset = p.uniform("uShadowNormalOffset");
  v.color = p.uniform("uColor");
  v.surface = p.uniform("uSurface");
  v.highlight = p.uniform("uHighlight");
  v.cameraPos = p.uniform("uCameraPos");
  v.toLight = p.uniform("uToLight");
  v.sun = p.uniform("uSunColor");
  v.sky = p.uniform("uSkyColor");
  v.ground = p.uniform("uGroundColor");
  v.fog = p.uniform("uFogColor");
  v.fogDensity = p.uniform("uFogDensity");
  v.pattern = p.uniform("uPattern");
  v.patternScale = p.uniform("uPatternScale");
  v.shadowMap = p.uniform("uShadowMap");
  v.shadowTexel = p.uniform("uShadowTexel");
  v.flow = p.uniform("uFlow");
  v.flowAxis = p.uniform("uFlowAxis");
  return v;
}

bool SurfaceShader::begin(const FrameView& f, const ShadowPass& shadows, int taps, bool transparent) {
  Variant& v = variant(shadows.active() ? taps : 0, transparent);
  current_ = v.program->ok() ? &v : nullptr;
  if (!current_) return false;
  v.program->use();
  glUniformMatrix4fv(v.viewProj, 1, GL_FALSE, f.viewProj.m);
  glUniformMatrix4fv(v.lightViewProj, 1, GL_FALSE, shadows.lightViewProj().m);
  glUniform1f(v.shadowNormalOffset, shadows.worldTexel() * 1.5f);
  set3(v.cameraPos, f.cameraPosition);
  set3(v.toLight, f.light.toLight);
  set3(v.sun, f.light.sun);
  set3(v.sky, f.light.sky);
  set3(v.ground, f.light.ground);
  set3(v.fog, f.light.fog);
  glUniform1f(v.fogDensity, f.light.fogDensity);
  glUniform1i(v.pattern, kPatternUnit);
  glUniform1i(v.shadowMap, kShadowUnit);
  glUniform1f(v.shadowTexel, shadows.texel());
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadows.active() ? shadows.texture() : 0);
  glActiveTexture(GL_TEXTURE0 + kPatternUnit);
  return true;
}

void SurfaceShader::draw(const DrawItem& item, MeshCache& meshes, const SurfacePatterns& patterns) {
  if (!current_) return;
  const Variant& v = *current_;
  const Shape& s = *item.shape;
  glUniformMatrix4fv(v.model, 1, GL_FALSE, item.model.m);
  glUniformMatrix3fv(v.normalMatrix, 1, GL_FALSE, item.normalMatrix);
  // Scene colours are display colours; lighting works on linear light.
  glUniform4f(v.color, std::pow(s.color.r, 2.2f), std::pow(s.color.g, 2.2f), std::pow(s.color.b, 2.2f),
              s.color.a);
  const MaterialLook& look = item.look;
  glUniform4f(v.surface, look.roughness, look.metalness, look.rim, static_cast<float>(look.pattern));
  if (look.pattern != SurfacePattern::None) {
    glBindTexture(GL_TEXTURE_2D, patterns.texture(look.pattern));
    glUniform1f(v.patternScale, look.patternScale);
  }
  const Color h = item.highlight;
  glUniform4f(v.highlight, h.r, h.g, h.b, h.a);
  glUniform4fv(v.flow, 1, item.flow);
  if (item.flow[3] > 0) set3(v.flowAxis, item.flowAxis);
  drawMesh(meshes.meshFor(s));
}

}  // namespace cm::frontend
