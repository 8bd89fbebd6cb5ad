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

// One period of the power flow's pattern, metres along a shaft or round a wheel's rim.
constexpr float kFlowPeriod = 0.12f;

}  // namespace

void flowPattern(const Shape& s, const PartFlow& flow, DrawItem& item) {
  const Node& n = s.node();
  const Vec3 scale = n.lossyScale();
  const bool round =
      s.mesh != Shape::Mesh::Box && (s.mesh != Shape::Mesh::Cylinder || s.length < 2 * s.radius);
  item.flow[0] = flow.phase;
  item.flow[1] = flow.strength;
  if (round) {
    // Round a wheel: as many periods as its rim is long, at least three.
    const float rim = 2 * kPi * s.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    item.flow[2] = std::max(3.0f, std::round(rim / kFlowPeriod));
    item.flow[3] = 2;
    return;
  }
  // Along a shaft or a bar: its length axis, turned to point away from the engine.
  Vec3 axis = Vec3::forward();
  float unit = std::fabs(scale.z);
  if (s.mesh == Shape::Mesh::Box) {
    const Vec3 e{s.size.x * std::fabs(scale.x), s.size.y * std::fabs(scale.y), s.size.z * std::fabs(scale.z)};
    if (e.x >= e.y && e.x >= e.z)
      axis = Vec3::right(), unit = std::fabs(scale.x);
    else if (e.y >= e.z)
      axis = Vec3::up(), unit = std::fabs(scale.y);
  }
  if (dot(n.rotation() * axis, flow.downstream) < 0) axis = axis * -1.0f;
  item.flowAxis = axis;
  item.flow[2] = unit / kFlowPeriod;
  item.flow[3] = 1;
}

FrameView gatherFrame(Engine& engine, float aspect, const TintFor& tintFor, const FlowFor& flowFor) {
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
      item.mechanism = owningPart(*o) != nullptr;
      if (flowFor)
        if (const std::optional<PartFlow> flow = flowFor(*o)) flowPattern(*s, *flow, item);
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
