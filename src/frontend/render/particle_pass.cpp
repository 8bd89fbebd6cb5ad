/*
 * Builds two camera-facing triangles per particle on the CPU each frame and draws them all in one
 * call. The constructor fixes the vertex layout; render gathers the sprites of active emitters
 * into vertices_, uploads them to the one vertex buffer and blends them over the scene.
 */
#include "frontend/render/particle_pass.h"

#include <algorithm>

#include "engine/particles/particle_emitter.h"
#include "frontend/render/gl.h"

namespace cm::frontend {
namespace {

constexpr int kFloatsPerVertex = 10;  // position, colour, sprite corner and glow

}  // namespace

ParticlePass::ParticlePass() : program_("particles") {
  uViewProj_ = program_.uniform("uViewProj");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const int stride = kFloatsPerVertex * sizeof(float);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(1);
  // Starts after 3 position and 4 colour floats: 3 + 4 = 7.
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glBindVertexArray(0);
}

ParticlePass::~ParticlePass() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void ParticlePass::render(Engine& engine, const FrameView& frame) {
  ParticleWorld* particles = engine.scene().system<ParticleWorld>();
  if (!particles || !program_.ok()) return;
  const Vec3 right = frame.cameraRotation * Vec3::right(), up = frame.cameraRotation * Vec3::up();
  vertices_.clear();
  for (const SimulatedParticleEmitter* e : particles->emitters()) {
    if (!e->object().activeInHierarchy()) continue;
    for (const Particle& p : e->particles()) {
      const SpriteLook look = spriteLook(p.color, p.size, p.age, p.lifetime);
      const Vec3 r = right * (look.size * 0.5f), u = up * (look.size * 0.5f);
      const float a = p.color.a * look.alpha;
      // Two triangles share the diagonal from (-1, -1) to (1, 1). r and u are each half the
      // sprite's size long, so a size of 0.2 puts the corners 0.1 either way along each camera
      // axis.
      const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
      for (const auto& k : corners) {
        const Vec3 c = p.position + r * k[0] + u * k[1];
        vertices_.insert(vertices_.end(),
                         {c.x, c.y, c.z, p.color.r, p.color.g, p.color.b, a, k[0], k[1], look.glow});
      }
    }
  }
  if (vertices_.empty()) return;
  program_.use();
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, frame.viewProj.m);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<long>(vertices_.size() * sizeof(float)), vertices_.data(),
               GL_STREAM_DRAW);
  glEnable(GL_DEPTH_TEST);
  // Sprites are hidden by nearer solid things but leave depth alone, so an overlapping sprite
  // drawn later is not cut off.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied colour
  // Alpha writes are off so that the target keeps the alpha it had.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<int>(vertices_.size() / kFloatsPerVertex));
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace cm::frontend
