#include "desktop/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "engine/particles/particle_emitter.h"
#include "platform/camera.h"
#include "platform/procedural_mesh.h"
#include "platform/shape.h"

namespace cm::desktop {
namespace {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
        r.m[c * 4 + row] = s;
      }
    return r;
  }
};

Mat4 trs(Vec3 p, Quat q, Vec3 s) {
  Vec3 x = q * Vec3::right() * s.x, y = q * Vec3::up() * s.y, z = q * Vec3::forward() * s.z;
  Mat4 r;
  float v[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
  std::copy(v, v + 16, r.m);
  return r;
}

Mat4 viewFrom(Vec3 p, Quat q) {
  // Inverse of a rigid transform: transpose the rotation, rotate the translation back.
  Quat inv = q.inverse();
  Vec3 x = inv * Vec3::right(), y = inv * Vec3::up(), z = inv * Vec3::forward();
  Vec3 t = inv * (-p);
  Mat4 r;
  float v[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
  std::copy(v, v + 16, r.m);
  return r;
}

// Our space looks along +z with y up and x right; depth grows with +z.
Mat4 perspective(float fovDeg, float aspect, float n, float f) {
  float t = 1.0f / std::tan(fovDeg * kDeg2Rad * 0.5f);
  Mat4 r;
  float v[16] = {t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, (f + n) / (f - n), 1, 0, 0, -2 * f * n / (f - n), 0};
  std::copy(v, v + 16, r.m);
  return r;
}

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
out vec3 vNormal;
void main() {
  vNormal = mat3(uModel) * aNormal;
  gl_Position = uMvp * vec4(aPos, 1.0);
})";

const char* kFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLight;
out vec4 fragColor;
void main() {
  float d = abs(dot(normalize(vNormal), uLight));
  fragColor = vec4(uColor.rgb * (0.35 + 0.65 * d), uColor.a);
})";

const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uVp;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uVp * vec4(aPos, 1.0);
})";

const char* kParticleFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; })";

unsigned compile(unsigned type, const char* src) {
  unsigned s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  int ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "shader: %s\n", log);
  }
  return s;
}

// Positions and normals interleaved, and the triangles as an index buffer.
void upload(unsigned vbo, unsigned ebo, const Mesh& mesh, unsigned usage) {
  std::vector<float> data;
  data.reserve(mesh.vertices().size() * 6);
  const auto& normals = mesh.normals();
  for (size_t i = 0; i < mesh.vertices().size(); ++i) {
    const Vec3 p = mesh.vertices()[i];
    const Vec3 n = i < normals.size() ? normals[i] : Vec3::up();
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<long>(data.size() * sizeof(float)), data.data(), usage);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<long>(mesh.triangles().size() * sizeof(int32_t)),
               mesh.triangles().data(), usage);
}

void deleteBuffers(unsigned vao, unsigned vbo, unsigned ebo) {
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ebo);
  glDeleteVertexArrays(1, &vao);
}

std::string meshKey(const Shape& s) {
  std::ostringstream k;
  k << static_cast<int>(s.mesh) << ' ' << s.size.x << ' ' << s.size.y << ' ' << s.size.z << ' ' << s.radius
    << ' ' << s.innerRadius << ' ' << s.length << ' ' << s.teeth << ' ' << s.turns << ' ' << s.wireRadius;
  return k.str();
}

}  // namespace

Renderer::Renderer() {
  program_ = glCreateProgram();
  glAttachShader(program_, compile(GL_VERTEX_SHADER, kVertex));
  glAttachShader(program_, compile(GL_FRAGMENT_SHADER, kFragment));
  glLinkProgram(program_);
  uMvp_ = glGetUniformLocation(program_, "uMvp");
  uModel_ = glGetUniformLocation(program_, "uModel");
  uColor_ = glGetUniformLocation(program_, "uColor");
  uLight_ = glGetUniformLocation(program_, "uLight");

  particleProgram_ = glCreateProgram();
  glAttachShader(particleProgram_, compile(GL_VERTEX_SHADER, kParticleVertex));
  glAttachShader(particleProgram_, compile(GL_FRAGMENT_SHADER, kParticleFragment));
  glLinkProgram(particleProgram_);
  uParticleVp_ = glGetUniformLocation(particleProgram_, "uVp");
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(1);
  glBindVertexArray(0);
}

Renderer::~Renderer() {
  for (auto& [k, m] : meshes_) deleteBuffers(m.vao, m.vbo, m.ebo);
  for (auto& [k, m] : workingMeshes_) deleteBuffers(m.vao, m.vbo, m.ebo);
  glDeleteProgram(program_);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteProgram(particleProgram_);
}

// Every live particle as a camera-facing square, blended over the scene.
void Renderer::drawParticles(Engine& engine, const float* viewProjection, Vec3 camRight, Vec3 camUp) {
  ParticleWorld* particles = engine.scene().system<ParticleWorld>();
  if (!particles) return;
  particleVertices_.clear();
  for (const SimulatedParticleEmitter* e : particles->emitters()) {
    if (!e->object().activeInHierarchy()) continue;
    for (const Particle& p : e->particles()) {
      Vec3 r = camRight * (p.size * 0.5f), u = camUp * (p.size * 0.5f);
      Vec3 corners[6] = {p.position - r - u, p.position + r - u, p.position + r + u,
                         p.position - r - u, p.position + r + u, p.position - r + u};
      for (Vec3 c : corners)
        particleVertices_.insert(particleVertices_.end(),
                                 {c.x, c.y, c.z, p.color.r, p.color.g, p.color.b, p.color.a});
    }
  }
  if (particleVertices_.empty()) return;
  glUseProgram(particleProgram_);
  glUniformMatrix4fv(uParticleVp_, 1, GL_FALSE, viewProjection);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<long>(particleVertices_.size() * sizeof(float)),
               particleVertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<int>(particleVertices_.size() / 7));
}

namespace {
// A vertex array reading interleaved positions and normals, with its buffers.
void createBuffers(unsigned& vao, unsigned& vbo, unsigned& ebo) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ebo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(1);
}
}  // namespace

const Renderer::GpuMesh& Renderer::meshFor(const Shape& s) {
  std::string key = meshKey(s);
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second;
  const Mesh mesh = buildShapeMesh(s);
  GpuMesh g;
  createBuffers(g.vao, g.vbo, g.ebo);
  upload(g.vbo, g.ebo, mesh, GL_STATIC_DRAW);
  g.count = static_cast<int>(mesh.triangles().size());
  return meshes_.emplace(key, g).first->second;
}

const Renderer::GpuMesh& Renderer::workingMeshFor(const Mesh& mesh) {
  auto [it, added] = workingMeshes_.try_emplace(mesh.id());
  GpuMesh& g = it->second;
  if (added) createBuffers(g.vao, g.vbo, g.ebo);
  if (added || g.revision != mesh.revision()) {
    glBindVertexArray(g.vao);
    upload(g.vbo, g.ebo, mesh, GL_DYNAMIC_DRAW);
    g.count = static_cast<int>(mesh.triangles().size());
    g.revision = mesh.revision();
  }
  g.seen = true;
  return g;
}

// Working meshes go away with their objects: free what was not drawn.
void Renderer::releaseUnseenWorkingMeshes() {
  for (auto it = workingMeshes_.begin(); it != workingMeshes_.end();) {
    if (!it->second.seen) {
      deleteBuffers(it->second.vao, it->second.vbo, it->second.ebo);
      it = workingMeshes_.erase(it);
    } else {
      it->second.seen = false;
      ++it;
    }
  }
}

void Renderer::draw(Engine& engine, int width, int height) {
  // The active camera with the highest depth, or a default view.
  Camera* cam = nullptr;
  for (const auto& o : engine.scene().objects())
    if (o->alive() && o->activeInHierarchy())
      if (Camera* c = o->findComponent<Camera>(); c && c->enabled() && (!cam || c->depth > cam->depth))
        cam = c;
  Vec3 camPos = cam ? cam->node().position() : Vec3{0, 3, -8};
  Quat camRot = cam ? cam->node().rotation() : Quat::lookRotation(Vec3{0, -3, 8});
  Color bg = cam ? cam->background : Color{0.55f, 0.65f, 0.75f, 1};
  Mat4 vp = perspective(cam ? cam->fieldOfView : 60.0f, static_cast<float>(width) / std::max(1, height),
                        cam ? cam->nearClip : 0.05f, cam ? cam->farClip : 500.0f) *
            viewFrom(camPos, camRot);

  glViewport(0, 0, width, height);
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glUseProgram(program_);
  Vec3 light = Vec3{0.3f, 0.9f, 0.4f}.normalized();
  glUniform3f(uLight_, light.x, light.y, light.z);

  struct Item {
    Shape* shape;
    float depth;
  };
  std::vector<Item> opaque, transparent;
  for (const auto& o : engine.scene().objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components())
      if (auto* s = dynamic_cast<Shape*>(c.get()); s && s->enabled() && s->visible) {
        float d = dot(s->node().position() - camPos, camRot * Vec3::forward());
        (s->blend == Shape::Blend::Transparent || s->color.a < 1 ? transparent : opaque).push_back({s, d});
      }
  }
  std::sort(transparent.begin(), transparent.end(),
            [](const Item& a, const Item& b) { return a.depth > b.depth; });

  auto drawItem = [&](const Item& it) {
    const Node& n = it.shape->node();
    Mat4 model = trs(n.position(), n.rotation(), n.lossyScale());
    Mat4 mvp = vp * model;
    glUniformMatrix4fv(uMvp_, 1, GL_FALSE, mvp.m);
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, model.m);
    Color c = it.shape->color;
    glUniform4f(uColor_, c.r, c.g, c.b, c.a);
    const MeshHolder* holder = it.shape->object().findComponent<MeshHolder>();
    const GpuMesh& m = holder && holder->mesh() ? workingMeshFor(*holder->mesh()) : meshFor(*it.shape);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
  };
  glDisable(GL_BLEND);
  for (const auto& it : opaque) drawItem(it);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const auto& it : transparent) drawItem(it);
  drawParticles(engine, vp.m, camRot * Vec3::right(), camRot * Vec3::up());
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  releaseUnseenWorkingMeshes();
}

}  // namespace cm::desktop
