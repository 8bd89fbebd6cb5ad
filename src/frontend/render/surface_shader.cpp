/*
 * Chooses a GL program for each shape, builds it the first time its kind turns up, and avoids
 * repeating uploads. begin() must come first in a pass: it stores the frame and shadow pointers,
 * binds the shadow map and advances a counter. draw() derives a variant key from that state and
 * the item, then refreshes the frame values of a variant whose stamp differs from the counter.
 */
#include "frontend/render/surface_shader.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/render/gl.h"

namespace cm::frontend {
namespace {

constexpr int kShadowUnit = 1, kPatternUnit = 0;

void set3(int loc, Vec3 v) {
  glUniform3f(loc, v.x, v.y, v.z);
}

}  // namespace

SurfaceShader::Variant& SurfaceShader::variant(const SurfaceVariant& kind) {
  // Map nodes never move, so current_ and returned references stay valid as variants are added. A
  // program that failed stays here too and is not built again.
  auto [it, added] = variants_.try_emplace(kind);
  Variant& v = it->second;
  if (!added) return v;
  v.program = std::make_unique<ShaderProgram>(surfaceVariantName(kind));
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

void SurfaceShader::begin(const FrameView& f, const ShadowPass& shadows, int taps, bool transparent) {
  frame_ = &f;
  shadows_ = &shadows;
  // Glass lets the light through and casts no shade on itself: it needs no shadow look-ups.
  taps_ = shadows.active() && !transparent ? taps : 0;
  glass_ = transparent;
  // Makes earlier stamps stale; the first begin() gives 1, which differs from a new variant's 0.
  ++pass_;
  // Another program may have been bound since the last pass, so the next draw must call use()
  // again.
  current_ = nullptr;
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadows.active() ? shadows.texture() : 0);
  // Left active because draw() binds the pattern texture without choosing a unit.
  glActiveTexture(GL_TEXTURE0 + kPatternUnit);
}

// Uniform values stay with their program, so each variant needs these once a pass.
void SurfaceShader::setFrameValues(Variant& v) {
  const FrameView& f = *frame_;
  glUniformMatrix4fv(v.viewProj, 1, GL_FALSE, f.viewProj.m);
  glUniformMatrix4fv(v.lightViewProj, 1, GL_FALSE, shadows_->lightViewProj().m);
  glUniform1f(v.shadowNormalOffset, shadows_->worldTexel() * 1.5f);
  set3(v.cameraPos, f.cameraPosition);
  set3(v.toLight, f.light.toLight);
  set3(v.sun, f.light.sun);
  set3(v.sky, f.light.sky);
  set3(v.ground, f.light.ground);
  set3(v.fog, f.light.fog);
  glUniform1f(v.fogDensity, f.light.fogDensity);
  glUniform1i(v.pattern, kPatternUnit);
  glUniform1i(v.shadowMap, kShadowUnit);
  glUniform1f(v.shadowTexel, shadows_->texel());
  v.pass = pass_;
}

void SurfaceShader::draw(const DrawItem& item, MeshCache& meshes, const SurfacePatterns& patterns) {
  if (!frame_) return;
  const MaterialLook& look = item.look;
  // The fourth float picks the flow variant, cut to a whole number from 0 to 2: 2.7 gives 2, -1
  // gives 0.
  const int flow = std::clamp(static_cast<int>(item.flow[3]), 0, 2);
  const SurfaceVariant kind{taps_, glass_, look.pattern != SurfacePattern::None, flow,
                            flow > 0 || item.highlight.a > 0};
  Variant& v = variant(kind);
  if (!v.program->ok()) return;
  // glUniform calls write to the program in use, so this switch must precede the uploads below.
  if (current_ != &v) {
    v.program->use();
    current_ = &v;
  }
  if (v.pass != pass_) setFrameValues(v);
  const Shape& s = *item.shape;
  glUniformMatrix4fv(v.model, 1, GL_FALSE, item.model.m);
  glUniformMatrix3fv(v.normalMatrix, 1, GL_FALSE, item.normalMatrix);
  // Scene colours are display colours; lighting works on linear light.
  glUniform4f(v.color, std::pow(s.color.r, 2.2f), std::pow(s.color.g, 2.2f), std::pow(s.color.b, 2.2f),
              s.color.a);
  glUniform3f(v.surface, look.roughness, look.metalness, look.rim);
  if (kind.pattern) {
    glBindTexture(GL_TEXTURE_2D, patterns.texture(look.pattern));
    glUniform1f(v.patternScale, look.patternScale);
  }
  // Flow alone also turns tint on; sending the highlight even at zero alpha replaces one left by
  // an earlier shape.
  if (kind.tint) {
    const Color h = item.highlight;
    glUniform4f(v.highlight, h.r, h.g, h.b, h.a);
  }
  if (kind.flow > 0) {
    glUniform3fv(v.flow, 1, item.flow);
    set3(v.flowAxis, item.flowAxis);
  }
  drawMesh(meshes.meshFor(s));
}

}  // namespace cm::frontend
