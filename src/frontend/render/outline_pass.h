// A dark outline round every part of the mechanism, so that parts read apart
// from each other and from what lies behind them, glass and chassis included.
// Each part's far sides are drawn again, pushed outwards on screen by a pixel
// or two along their normals: only the rim that sticks out past the part's own
// near sides survives the depth test, and a part in front hides the outline
// of one behind it.
#pragma once

#include "frontend/render/frame_view.h"
#include "frontend/render/mesh_cache.h"
#include "frontend/render/shader_program.h"

namespace cm::frontend {

class OutlinePass {
 public:
  OutlinePass();
  // `width` × `height`: the frame drawn into, in its own pixels.
  void render(const FrameView& frame, MeshCache& meshes, int width, int height);

 private:
  ShaderProgram program_;
  int viewProj_, model_, normalMatrix_, pixel_, colour_;
};

}  // namespace cm::frontend
