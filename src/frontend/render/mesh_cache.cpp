/*
 * Keeps vertex and index buffers for the shapes being drawn, so that geometry is uploaded only
 * when it is new or has changed. Generated meshes are shared by key and stay until the cache is
 * destroyed; meshes from a MeshHolder are tracked by id and revision. endFrame drops the latter
 * when no meshFor call asked for them since the previous endFrame, so it belongs after a frame's
 * lookups. A GL context must be current throughout, destruction included.
 */
#include "frontend/render/mesh_cache.h"

#include <sstream>
#include <vector>

#include "frontend/render/gl.h"
#include "platform/procedural_mesh.h"

namespace cm::frontend {
namespace {

// A vertex array reading interleaved positions and normals, with its buffers.
void createBuffers(GpuMesh& g) {
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ebo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  // The vertex array records this binding, which is why it is bound first and why drawMesh needs
  // to bind nothing else.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(1);
}

void deleteBuffers(GpuMesh& g) {
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ebo);
  glDeleteVertexArrays(1, &g.vao);
}

// Positions and normals interleaved, and the triangles as an index buffer.
void upload(GpuMesh& g, const Mesh& mesh, unsigned usage) {
  std::vector<float> data;
  data.reserve(mesh.vertices().size() * 6);
  const auto& normals = mesh.normals();
  for (size_t i = 0; i < mesh.vertices().size(); ++i) {
    const Vec3 p = mesh.vertices()[i];
    // A vertex without a normal gets one pointing up, which keeps the six-float stride intact.
    const Vec3 n = i < normals.size() ? normals[i] : Vec3::up();
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<long>(data.size() * sizeof(float)), data.data(), usage);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<long>(mesh.triangles().size() * sizeof(int32_t)),
               mesh.triangles().data(), usage);
  g.count = static_cast<int>(mesh.triangles().size());
}

}  // namespace

std::string meshKey(const Shape& s) {
  std::ostringstream k;
  // Colour and material are left out, so shapes differing only in those share one mesh. The spaces
  // keep 1 and 12 distinct from 11 and 2.
  k << static_cast<int>(s.mesh) << ' ' << s.size.x << ' ' << s.size.y << ' ' << s.size.z << ' ' << s.radius
    << ' ' << s.innerRadius << ' ' << s.length << ' ' << s.teeth << ' ' << s.turns << ' ' << s.wireRadius;
  return k.str();
}

MeshCache::~MeshCache() {
  for (auto& [k, m] : procedural_) deleteBuffers(m);
  for (auto& [k, m] : working_) deleteBuffers(m);
}

const GpuMesh& MeshCache::meshFor(const Shape& shape) {
  const MeshHolder* holder = shape.object().findComponent<MeshHolder>();
  return holder && holder->mesh() ? workingMesh(*holder->mesh()) : proceduralMesh(shape);
}

const GpuMesh& MeshCache::proceduralMesh(const Shape& s) {
  std::string key = meshKey(s);
  auto it = procedural_.find(key);
  if (it != procedural_.end()) return it->second;
  GpuMesh g;
  createBuffers(g);
  upload(g, buildShapeMesh(s), GL_STATIC_DRAW);
  return procedural_.emplace(std::move(key), g).first->second;
}

const GpuMesh& MeshCache::workingMesh(const Mesh& mesh) {
  auto [it, added] = working_.try_emplace(mesh.id());
  GpuMesh& g = it->second;
  if (added) createBuffers(g);
  // A new entry has empty buffers and must be filled whatever its revision number says.
  if (added || g.revision != mesh.revision()) {
    upload(g, mesh, GL_DYNAMIC_DRAW);
    g.revision = mesh.revision();
  }
  g.seen = true;
  return g;
}

void MeshCache::endFrame() {
  for (auto it = working_.begin(); it != working_.end();) {
    // Erasing yields the next iterator, so only the other branch advances; clearing the mark there
    // makes the mesh earn its place again next frame.
    if (!it->second.seen) {
      deleteBuffers(it->second);
      it = working_.erase(it);
    } else {
      it->second.seen = false;
      ++it;
    }
  }
}

void drawMesh(const GpuMesh& mesh) {
  glBindVertexArray(mesh.vao);
  glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
}

}  // namespace cm::frontend
