#include "frontend/render/frame_view.h"

#include <algorithm>
#include <cmath>

#include "engine/inspector/picking.h"
#include "platform/camera.h"

namespace cm::frontend {
namespace {

Vec3 linear(float r, float g, float b) {
  return {std::pow(r, 2.2f), std::pow(g, 2.2f), std::pow(b, 2.2f)};
}

// The sky takes its colours from the camera's background: a deeper shade
// overhead and a paler one at the horizon, which also fogs the distance.
Lighting lightingFor(Color bg, float farClip) {
  Lighting l;
  l.toLight = Vec3{-0.45f, 0.8f, -0.38f}.normalized();
  l.zenith = {bg.r * 0.62f, bg.g * 0.72f, bg.b * 0.9f};
  l.horizon = {std::min(1.0f, bg.r * 1.3f + 0.06f), std::min(1.0f, bg.g * 1.3f + 0.06f),
               std::min(1.0f, bg.b * 1.25f + 0.06f)};
  l.belowSky = {bg.r * 0.55f, bg.g * 0.55f, bg.b * 0.55f};
  l.sun = Vec3{1.0f, 0.95f, 0.88f} * 3.6f;
  const Vec3 mid = (l.zenith + l.horizon) * 0.5f;
  l.sky = linear(mid.x, mid.y, mid.z) * 0.95f;
  l.ground = linear(0.5f, 0.48f, 0.45f);
  l.fog = linear(l.horizon.x, l.horizon.y, l.horizon.z);
  l.fogDensity = 2.0f / std::max(farClip, 1.0f);
  return l;
}

}  // namespace

FrameView gatherFrame(Engine& engine, float aspect, const std::function<Color(const SceneObject&)>& tintFor) {
  const Camera* cam = activeCamera(engine.scene());
  FrameView f;
  f.cameraPosition = cam ? cam->node().position() : Vec3{0, 3, -8};
  f.cameraRotation = cam ? cam->node().rotation() : Quat::lookRotation(Vec3{0, -3, 8});
  f.nearClip = cam ? cam->nearClip : 0.05f;
  f.farClip = cam ? cam->farClip : 500.0f;
  const Lens lens = lensOf(cam, aspect);
  Mat4 projection = perspective(2 * std::atan(lens.halfHeight) * kRad2Deg, aspect, f.nearClip, f.farClip);
  // A lens whose centre looks off the axis shifts the picture: device x
  // loses centreX / (halfHeight × aspect), y loses centreY / halfHeight
  // (row 0 and row 1 gain that times row 3, the clip w).
  const float shiftX = -lens.centreX / (lens.halfHeight * aspect), shiftY = -lens.centreY / lens.halfHeight;
  for (int c = 0; c < 4; ++c) {
    projection.m[c * 4 + 0] += shiftX * projection.m[c * 4 + 3];
    projection.m[c * 4 + 1] += shiftY * projection.m[c * 4 + 3];
  }
  f.viewProj = projection * viewFrom(f.cameraPosition, f.cameraRotation);
  f.light = lightingFor(cam ? cam->background : Color{0.55f, 0.65f, 0.75f, 1}, f.farClip);

  const Vec3 forward = f.cameraRotation * Vec3::forward();
  for (const auto& o : engine.scene().objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      auto* s = dynamic_cast<Shape*>(c.get());
      if (!s || !s->alive() || !s->enabled() || !s->visible) continue;
      const Node& n = s->node();
      DrawItem item;
      item.shape = s;
      item.model = trs(n.position(), n.rotation(), n.lossyScale());
      normalMatrix(n.rotation(), n.lossyScale(), item.normalMatrix);
      item.look = materialLook(s->material);
      item.depth = dot(n.position() - f.cameraPosition, forward);
      if (tintFor) item.highlight = tintFor(*o);
      (s->blend == Shape::Blend::Transparent || s->color.a < 1 ? f.transparent : f.opaque).push_back(item);
    }
  }
  // Near shapes first, so that the depth test spares shading what they hide.
  std::stable_sort(f.opaque.begin(), f.opaque.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
  std::stable_sort(f.transparent.begin(), f.transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  return f;
}

}  // namespace cm::frontend
