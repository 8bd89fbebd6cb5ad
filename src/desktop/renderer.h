// Draws every visible Shape of the scene from the active camera with one
// lit shader: opaque shapes first, then transparent ones back to front. A
// shape whose object holds a working mesh (a mesh a component deforms) is
// drawn with that mesh, uploaded again whenever it changes. Particles are
// drawn as small camera-facing quads.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/mesh.h"
#include "platform/shape.h"

namespace cm::desktop {

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void draw(Engine& engine, int width, int height);

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int count = 0;          // indices
    uint64_t revision = 0;  // of the working mesh last uploaded
    bool seen = false;      // drawn this frame (working meshes only)
  };
  const GpuMesh& meshFor(const Shape& s);
  const GpuMesh& workingMeshFor(const Mesh& m);
  void releaseUnseenWorkingMeshes();
  void drawParticles(Engine& engine, const float* viewProjection, Vec3 camRight, Vec3 camUp);

  unsigned program_ = 0;
  int uMvp_ = -1, uModel_ = -1, uColor_ = -1, uLight_ = -1;
  std::map<std::string, GpuMesh> meshes_;
  std::map<uint64_t, GpuMesh> workingMeshes_;  // by mesh id
  unsigned particleProgram_ = 0, particleVao_ = 0, particleVbo_ = 0;
  int uParticleVp_ = -1;
  std::vector<float> particleVertices_;
};

}  // namespace cm::desktop
